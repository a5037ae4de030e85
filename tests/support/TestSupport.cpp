// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestSupport.h"

#include "base/Errors.h"
#include "platform/SessionStore.h"
#ifndef Q_OS_WIN
#include "platform/linux/XdgSessionStore.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <csignal>
#include <optional>

// What the Windows tests keep in place of the registry values.
struct TestHome::MemorySession {
    // The program path the entry holds; no value means there is no entry.
    std::optional<QString> runEntry;
    int runTimes = 0;
    // While set, reading the entry throws; the next successful setAutoRun clears it, whether it
    // turns the entry on or off.
    bool broken = false;
    // While set, setAutoRun throws; nothing here clears it again.
    bool blocked = false;
};

namespace {

// Holds only a shared pointer to the state, so a change made through one store is seen by every
// other store on the same session.
class MemorySessionStore : public SessionStore {
public:
    explicit MemorySessionStore(std::shared_ptr<TestHome::MemorySession> session) : m_session(std::move(session)) {}

    bool autoRun(const QString &exePath) override
    {
        if (m_session->broken)
            throw SessionStoreError(QStringLiteral("Invalid data type for 'LumivaWallpaper'"));
        // False without an entry and also for an entry of another program; letter case is ignored,
        // as in Windows paths.
        return m_session->runEntry && m_session->runEntry->compare(exePath, Qt::CaseInsensitive) == 0;
    }
    void setAutoRun(bool on, const QString &exePath) override
    {
        // Checked before anything changes, so a refused write leaves the old entry, and a broken
        // one stays broken.
        if (m_session->blocked)
            throw SessionStoreError(QStringLiteral("Failed to set data for 'LumivaWallpaper'"));
        m_session->broken = false;
        m_session->runEntry = on ? std::optional<QString>(exePath) : std::nullopt;
    }
    int runTimes() override { return m_session->runTimes; }
    void setRunTimes(int value) override { m_session->runTimes = value; }

private:
    std::shared_ptr<TestHome::MemorySession> m_session;
};

} // namespace

TestHome::TestHome()
    : m_session(std::make_shared<MemorySession>())
{
    QVERIFY2(m_dir.isValid(), "cannot create a temporary folder");
    QDir(m_dir.path()).mkpath(QStringLiteral("app"));
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    // Set before the settings store is made, so that whatever looks up the config folder from here
    // on finds the private one.
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    // The store handed over is a separate handle on the same state that later sessionStore() calls
    // reach.
    m_settings = std::make_unique<Config>(appPath(), exePath(), sessionStore());
}

#ifdef Q_OS_WIN
std::unique_ptr<SessionStore> TestHome::sessionStore() const
{
    return std::make_unique<MemorySessionStore>(m_session);
}
bool TestHome::autostartEntryExists() const { return m_session->runEntry.has_value(); }
void TestHome::breakAutostartEntry() const { m_session->broken = true; }
void TestHome::blockAutostartWrites() const { m_session->blocked = true; }
#else
std::unique_ptr<SessionStore> TestHome::sessionStore() const
{
    return std::make_unique<XdgSessionStore>(configHome());
}
// Looks only for the file and does not parse it, so a broken entry counts as existing.
bool TestHome::autostartEntryExists() const
{
    return QFile::exists(configHome() + QStringLiteral("/autostart/LumivaWallpaper.desktop"));
}
void TestHome::breakAutostartEntry() const
{
    // Names are relative to the program folder, so "../config" leads from app/ to its sibling;
    // writeFile also makes the autostart folder.
    writeFile(QStringLiteral("../config/autostart/LumivaWallpaper.desktop"), "not an entry");
}
void TestHome::blockAutostartWrites() const
{
    // With a plain file of that name in place the folder cannot be made. Call this before any
    // entry is written: once autostart is a folder, opening it as a file fails.
    writeFile(QStringLiteral("../config/autostart"), "a file where the folder belongs");
}
#endif

// Members go in reverse order of declaration, so the settings store is gone before the temporary
// folder is deleted.
TestHome::~TestHome() = default;

QString TestHome::appPath() const { return m_dir.path() + QStringLiteral("/app/"); }
QString TestHome::configHome() const { return m_dir.path() + QStringLiteral("/config"); }
QString TestHome::exePath() const { return appPath() + QStringLiteral("lumiva-wallpaper"); }

void TestHome::writeFile(const QString &name, const QByteArray &content) const
{
    const QString path = file(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(content);
}

// A missing file and an empty one give the same result.
QByteArray TestHome::readFile(const QString &name) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

#ifndef Q_OS_WIN
FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_old);
    // Ignored before the limit drops, so that no write can meet the low limit while the signal
    // still ends the process.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_old;
    // Only the soft limit is lowered; the hard one stays, since an ordinary process could not
    // raise it again afterwards.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Undoes the constructor in reverse: the limit first, then the signal handler.
FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}
#endif
