// SPDX-License-Identifier: GPL-3.0-or-later
// MATE (and UKUI 3) the way a session runs it: GSettings stored by dconf, through the real
// dconf-service on a private session bus, and caja drawing the desktop on a private X
// server. The key is read back by the gsettings tool and the picture from the screen.

#include "platform/linux/wallpaper/DesktopFactory.h"
#include "platform/linux/wallpaper/gsettings/GSettingsWallpaper.h"

#include "tests/support/DesktopTestSupport.h"

#include <QtTest>

namespace {

const QRgb Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255);

// Caja puts its icons in the top left; the bottom right shows the picture.
const QPoint Free(300, 225);

// Started before any test touches GIO: GIO takes its back end, home and bus from the
// environment once per process.
struct Session {
    Home home;
    XServer server;
    SessionBus bus;
    QProcessEnvironment env;
    QString error;

    bool start()
    {
        if (!server.start(QSize(320, 240), &error))
            return false;
        env = home.environment();
        env.insert(QStringLiteral("DISPLAY"), server.display());
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("dconf"));
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("MATE"));
        if (!bus.start(env, {QStringLiteral("ca.desrt.dconf.service")}, &error))
            return false;
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        env.remove(QStringLiteral("GSETTINGS_SCHEMA_DIR"));
        for (const QString &name : env.keys())
            qputenv(name.toLocal8Bit().constData(), env.value(name).toLocal8Bit());
        return true;
    }
};

Session *runningSession = nullptr;

QString Get(const char *key)
{
    QProcess p;
    p.start(QStringLiteral("gsettings"), {QStringLiteral("get"), QStringLiteral("org.mate.background"), QLatin1String(key)});
    p.waitForFinished(10000);
    QString value = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return value.mid(1, value.size() - 2);
}

} // namespace

class TstDesktopMate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void cajaDrawsPicture();
    void samePathShowsNewPicture();

private:
    Child m_caja;
    std::unique_ptr<DesktopWallpaper> m_wallpaper;
};

void TstDesktopMate::initTestCase()
{
    QVERIFY2(runningSession, qPrintable(QStringLiteral("session not started")));
    QString error;
    QVERIFY2(m_caja.start(QStringLiteral("caja"), {QStringLiteral("-n"), QStringLiteral("--force-desktop")}, runningSession->env,
                         &error),
             qPrintable(error));
    QVERIFY(GSettingsWallpaper::available(GSettingsWallpaper::Flavour::Mate));
    m_wallpaper = createDesktopWallpaper(DesktopKind::Mate);
}

void TstDesktopMate::cleanupTestCase()
{
    m_caja.stop();
}

void TstDesktopMate::cajaDrawsPicture()
{
    const QString file = runningSession->home.path(QStringLiteral("red.png"));
    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(m_wallpaper->setWallpaper(file));
    QCOMPARE(ReadAll(Get("picture-filename")), ReadAll(file)); // in dconf, for the next login
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(runningSession->server.pixel(Free), Red),
                              qPrintable(ColourName(runningSession->server.pixel(Free)) + m_caja.output()), 20000);
}

void TstDesktopMate::samePathShowsNewPicture()
{
    const QString file = runningSession->home.path(QStringLiteral("Wallpaper.bmp"));
    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(m_wallpaper->setWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(runningSession->server.pixel(Free), Red), qPrintable(ColourName(runningSession->server.pixel(Free))), 20000);
    QVERIFY(SaveSolidPicture(file, Blue));
    QVERIFY(m_wallpaper->setWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(runningSession->server.pixel(Free), Blue), qPrintable(ColourName(runningSession->server.pixel(Free))), 20000);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Session session;
    if (session.start())
        runningSession = &session;
    else
        qCritical("%s", qPrintable(session.error));
    TstDesktopMate test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopmate.moc"
