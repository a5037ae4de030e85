// SPDX-License-Identifier: GPL-3.0-or-later
// LXDE against the real pcmanfm drawing the desktop on a private X server: the picture is
// drawn, kept in pcmanfm's profile, and a new picture under the same path shows too.

#include "platform/linux/wallpaper/DesktopFactory.h"
#include "platform/linux/wallpaper/command/LxdeWallpaper.h"

#include "tests/support/DesktopTestSupport.h"

#include <QDir>
#include <QSettings>
#include <QtTest>

namespace {

const QRgb Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255);

} // namespace

class TstDesktopLxde : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void showsAndKeepsPicture();
    void samePathShowsNewPicture();
    void pathLikeAnOption();
    void detectsSession();
    void noDesktopRunning();

private:
    QString kept() const
    {
        return QSettings(m_home.configHome() + QStringLiteral("/pcmanfm/LXDE/desktop-items-0.conf"), QSettings::IniFormat)
            .value(QStringLiteral("*/wallpaper"))
            .toString();
    }

    Home m_home;
    XServer m_server;
    SessionBus m_bus;
    Child m_desktop;
    std::unique_ptr<EnvironmentScope> m_scope;
    std::unique_ptr<DesktopWallpaper> m_wallpaper;
};

void TstDesktopLxde::initTestCase()
{
    QString error;
    QVERIFY2(m_server.start(QSize(320, 240), &error), qPrintable(error));
    QProcessEnvironment env = m_home.environment();
    env.insert(QStringLiteral("DISPLAY"), m_server.display());
    QVERIFY2(m_bus.start(env, {}, &error), qPrintable(error));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    // The program runs inside the session: same home, display and bus.
    m_scope = std::make_unique<EnvironmentScope>(env);

    QVERIFY(!LxdeWallpaper::available());
    QVERIFY2(m_desktop.start(QStringLiteral("pcmanfm"), {QStringLiteral("--desktop"), QStringLiteral("--profile"),
                                                        QStringLiteral("LXDE")}, env, &error),
             qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(LxdeWallpaper::available(), 15000);
    m_wallpaper = createDesktopWallpaper(DesktopKind::Lxde);
}

void TstDesktopLxde::cleanupTestCase()
{
    m_wallpaper.reset();
    m_desktop.stop();
    m_scope.reset();
}

void TstDesktopLxde::showsAndKeepsPicture()
{
    const QString file = m_home.path(QStringLiteral("red.png"));
    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(m_wallpaper->setWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(m_server.centre(), Red), qPrintable(ColourName(m_server.centre())), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(kept()), ReadAll(file), 5000);
}

void TstDesktopLxde::samePathShowsNewPicture()
{
    const QString file = m_home.path(QStringLiteral("Wallpaper.bmp"));
    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(m_wallpaper->setWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(m_server.centre(), Red), qPrintable(ColourName(m_server.centre())), 15000);
    QVERIFY(SaveSolidPicture(file, Blue));
    QVERIFY(m_wallpaper->setWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(m_server.centre(), Blue), qPrintable(ColourName(m_server.centre())), 15000);
}

// A file whose name reads like one of pcmanfm's options is still just the picture.
void TstDesktopLxde::pathLikeAnOption()
{
    const QString dir = m_home.path(QStringLiteral("--desktop-off"));
    QVERIFY(QDir().mkpath(dir));
    const QString file = dir + QStringLiteral("/--quit.png");
    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(LxdeWallpaper().setWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(m_server.centre(), Red), qPrintable(ColourName(m_server.centre())), 15000);
    QCOMPARE(kept(), file);
    QVERIFY(m_desktop.running());
}

// The program's own detection, with the real probe, while pcmanfm runs the desktop.
void TstDesktopLxde::detectsSession()
{
    qputenv("XDG_CURRENT_DESKTOP", "LXDE");
    QCOMPARE(createDesktopWallpaper()->name(), QStringLiteral("lxde"));
}

void TstDesktopLxde::noDesktopRunning()
{
    m_desktop.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!LxdeWallpaper::available(), 10000);
    const QString file = m_home.path(QStringLiteral("blue.png"));
    QVERIFY(SaveSolidPicture(file, Blue));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!LxdeWallpaper().setWallpaper(file));
    QVERIFY(timer.elapsed() < 2000); // refused at once, no pcmanfm of our own left hanging
}

QTEST_GUILESS_MAIN(TstDesktopLxde)
#include "tst_desktoplxde.moc"
