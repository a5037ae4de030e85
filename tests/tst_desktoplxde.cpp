// LXDE against the real pcmanfm drawing the desktop on a private X server: the picture is
// drawn, kept in pcmanfm's profile, and a new picture under the same path shows too.

#include "platform/linux/wallpaper/DesktopFactory.h"
#include "platform/linux/wallpaper/command/LxdeWallpaper.h"

#include "tests/tst_desktopsupport.h"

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
    QString Kept() const
    {
        return QSettings(FHome.configHome() + QStringLiteral("/pcmanfm/LXDE/desktop-items-0.conf"), QSettings::IniFormat)
            .value(QStringLiteral("*/wallpaper"))
            .toString();
    }

    THome FHome;
    TXServer FServer;
    TSessionBus FBus;
    TChild FDesktop;
    std::unique_ptr<TEnvironmentScope> FScope;
    std::unique_ptr<TDesktopWallpaper> FWallpaper;
};

void TstDesktopLxde::initTestCase()
{
    QString error;
    QVERIFY2(FServer.start(QSize(320, 240), &error), qPrintable(error));
    QProcessEnvironment env = FHome.environment();
    env.insert(QStringLiteral("DISPLAY"), FServer.display());
    QVERIFY2(FBus.start(env, {}, &error), qPrintable(error));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FBus.address());
    // The program runs inside the session: same home, display and bus.
    FScope = std::make_unique<TEnvironmentScope>(env);

    QVERIFY(!TLxdeWallpaper::Available());
    QVERIFY2(FDesktop.start(QStringLiteral("pcmanfm"), {QStringLiteral("--desktop"), QStringLiteral("--profile"),
                                                        QStringLiteral("LXDE")}, env, &error),
             qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(TLxdeWallpaper::Available(), 15000);
    FWallpaper = CreateDesktopWallpaper(TDesktopKind::Lxde);
}

void TstDesktopLxde::cleanupTestCase()
{
    FWallpaper.reset();
    FDesktop.stop();
    FScope.reset();
}

void TstDesktopLxde::showsAndKeepsPicture()
{
    const QString file = FHome.path(QStringLiteral("red.png"));
    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(FWallpaper->SetWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(FServer.centre(), Red), qPrintable(ColourName(FServer.centre())), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(Kept()), ReadAll(file), 5000);
}

void TstDesktopLxde::samePathShowsNewPicture()
{
    const QString file = FHome.path(QStringLiteral("Wallpaper.bmp"));
    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(FWallpaper->SetWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(FServer.centre(), Red), qPrintable(ColourName(FServer.centre())), 15000);
    QVERIFY(SaveSolidPicture(file, Blue));
    QVERIFY(FWallpaper->SetWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(FServer.centre(), Blue), qPrintable(ColourName(FServer.centre())), 15000);
}

// A file whose name reads like one of pcmanfm's options is still just the picture.
void TstDesktopLxde::pathLikeAnOption()
{
    const QString dir = FHome.path(QStringLiteral("--desktop-off"));
    QVERIFY(QDir().mkpath(dir));
    const QString file = dir + QStringLiteral("/--quit.png");
    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(TLxdeWallpaper().SetWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(FServer.centre(), Red), qPrintable(ColourName(FServer.centre())), 15000);
    QCOMPARE(Kept(), file);
    QVERIFY(FDesktop.running());
}

// The program's own detection, with the real probe, while pcmanfm runs the desktop.
void TstDesktopLxde::detectsSession()
{
    qputenv("XDG_CURRENT_DESKTOP", "LXDE");
    QCOMPARE(CreateDesktopWallpaper()->Name(), QStringLiteral("lxde"));
}

void TstDesktopLxde::noDesktopRunning()
{
    FDesktop.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!TLxdeWallpaper::Available(), 10000);
    const QString file = FHome.path(QStringLiteral("blue.png"));
    QVERIFY(SaveSolidPicture(file, Blue));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!TLxdeWallpaper().SetWallpaper(file));
    QVERIFY(timer.elapsed() < 2000); // refused at once, no pcmanfm of our own left hanging
}

QTEST_GUILESS_MAIN(TstDesktopLxde)
#include "tst_desktoplxde.moc"
