#include "tests/TestSupport.h"

#include "platform/linux/XdgSessionStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <csignal>

TTestHome::TTestHome()
{
    QVERIFY2(FDir.isValid(), "cannot create a temporary folder");
    QDir(FDir.path()).mkpath(QStringLiteral("app"));
    QDir(FDir.path()).mkpath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    SetConfig(std::make_unique<TConfig>(appPath(), exePath(),
                                        std::make_unique<TXdgSessionStore>(configHome())));
}

TTestHome::~TTestHome()
{
    SetConfig(nullptr);
}

QString TTestHome::appPath() const { return FDir.path() + QStringLiteral("/app/"); }
QString TTestHome::configHome() const { return FDir.path() + QStringLiteral("/config"); }
QString TTestHome::exePath() const { return appPath() + QStringLiteral("lumiva-wallpaper"); }

void TTestHome::writeFile(const QString &name, const QByteArray &content) const
{
    const QString path = file(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(content);
}

QByteArray TTestHome::readFile(const QString &name) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

TFileSizeLimit::TFileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = FOld;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
}
