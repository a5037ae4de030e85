#include "tests/support/TestSupport.h"

#include "platform/linux/XdgSessionStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <csignal>

TestHome::TestHome()
{
    QVERIFY2(m_dir.isValid(), "cannot create a temporary folder");
    QDir(m_dir.path()).mkpath(QStringLiteral("app"));
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    setConfig(std::make_unique<Config>(appPath(), exePath(),
                                        std::make_unique<XdgSessionStore>(configHome())));
}

TestHome::~TestHome()
{
    setConfig(nullptr);
}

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

QByteArray TestHome::readFile(const QString &name) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_old);
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}
