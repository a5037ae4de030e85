// LXQt against the real pcmanfm-qt drawing the desktop on a private X server and session
// bus: the picture drawn, the settings it keeps, and the picture after a new login.

#include "platform/linux/wallpaper/DesktopFactory.h"
#include "platform/linux/wallpaper/FreshPathWallpaper.h"
#include "platform/linux/wallpaper/dbus/LxqtWallpaper.h"

#include "tests/tst_desktopsupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSettings>
#include <QtTest>

namespace {

const QRgb Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255);

} // namespace

class TstDesktopLxqt : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void showsPictureAndKeepsPlacement();
    void samePathShowsNewPicture();
    void pictureBackAfterNewLogin();
    void detectsSession();

private:
    bool StartDesktop(QString *error);
    QString Saved(const QString &key) const
    {
        return QSettings(FHome.configHome() + QStringLiteral("/pcmanfm-qt/lxqt/settings.conf"), QSettings::IniFormat)
            .value(key)
            .toString();
    }

    THome FHome;
    TXServer FServer;
    TSessionBus FBus;
    QProcessEnvironment FEnv;
    std::unique_ptr<TChild> FDesktop;
    std::unique_ptr<QDBusConnection> FConnection;
    std::unique_ptr<TDesktopWallpaper> FWallpaper;
};

void TstDesktopLxqt::initTestCase()
{
    QString error;
    QVERIFY2(FServer.start(QSize(320, 240), &error), qPrintable(error));
    FEnv = FHome.environment();
    FEnv.insert(QStringLiteral("DISPLAY"), FServer.display());
    FEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    FEnv.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("LXQt"));
    QVERIFY2(FBus.start(FEnv, {}, &error), qPrintable(error));
    FEnv.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FBus.address());
    FConnection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(FBus.address(), QStringLiteral("lxqt")));
    QVERIFY(FConnection->isConnected());

    QVERIFY2(StartDesktop(&error), qPrintable(error));
    const QString ours = FHome.dataHome() + QStringLiteral("/copies");
    FWallpaper = std::make_unique<TFreshPathWallpaper>(
        std::make_unique<TLxqtWallpaper>(*FConnection, FHome.configHome(), ours), TWallpaperFiles(ours));
}

void TstDesktopLxqt::cleanupTestCase()
{
    FWallpaper.reset();
    FDesktop.reset();
    FConnection.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("lxqt"));
}

// A new pcmanfm-qt on the desktop, as the LXQt session starts it; true once it is on the bus.
bool TstDesktopLxqt::StartDesktop(QString *error)
{
    FDesktop = std::make_unique<TChild>();
    if (!FDesktop->start(QStringLiteral("pcmanfm-qt"), {QStringLiteral("--desktop"), QStringLiteral("--profile=lxqt")},
                         FEnv, error))
        return false;
    QDeadlineTimer deadline(20000);
    while (!FConnection->interface()->isServiceRegistered(TLxqtWallpaper::Service)) {
        if (deadline.hasExpired() || !FDesktop->running()) {
            *error = QStringLiteral("pcmanfm-qt did not come up: ") + FDesktop->output();
            return false;
        }
        QTest::qWait(100);
    }
    return true;
}

// A fresh profile's placement is "none", which shows no picture: the picture shows anyway,
// and the placement it needs is in the settings.
void TstDesktopLxqt::showsPictureAndKeepsPlacement()
{
    const QString file = FHome.path(QStringLiteral("red.png"));
    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(FWallpaper->SetWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(FServer.centre(), Red), qPrintable(ColourName(FServer.centre())), 15000);
    QCOMPARE(ReadAll(Saved(QStringLiteral("Desktop/Wallpaper"))), ReadAll(file));
    QCOMPARE(Saved(QStringLiteral("Desktop/WallpaperMode")), QStringLiteral("stretch"));
}

void TstDesktopLxqt::samePathShowsNewPicture()
{
    const QString file = FHome.path(QStringLiteral("Wallpaper.bmp"));
    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(FWallpaper->SetWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(FServer.centre(), Red), qPrintable(ColourName(FServer.centre())), 15000);
    QVERIFY(SaveSolidPicture(file, Blue));
    QVERIFY(FWallpaper->SetWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(FServer.centre(), Blue), qPrintable(ColourName(FServer.centre())), 15000);
}

// The session ends (pcmanfm-qt writes its settings once more) and a new one starts: the
// program, started again, leaves the desktop showing the last picture.
void TstDesktopLxqt::pictureBackAfterNewLogin()
{
    const QString file = FHome.path(QStringLiteral("kept.png"));
    QVERIFY(SaveSolidPicture(file, Blue));
    QVERIFY(FWallpaper->SetWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(FServer.centre(), Blue), qPrintable(ColourName(FServer.centre())), 15000);

    FDesktop.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!FConnection->interface()->isServiceRegistered(TLxqtWallpaper::Service), 10000);
    QString error;
    QVERIFY2(StartDesktop(&error), qPrintable(error));
    FWallpaper->RestoreKeptWallpaper();
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(FServer.centre(), Blue), qPrintable(ColourName(FServer.centre())), 15000);
    QCOMPARE(ReadAll(Saved(QStringLiteral("Desktop/Wallpaper"))), ReadAll(file));
    // Nothing to do the second time.
    QVERIFY(!FWallpaper->RestoreKeptWallpaper());
}

// The program's own detection, with the real probe, while pcmanfm-qt runs the desktop.
void TstDesktopLxqt::detectsSession()
{
    const TEnvironmentScope scope(FEnv);
    QCOMPARE(CreateDesktopWallpaper()->Name(), QStringLiteral("lxqt"));
}

QTEST_GUILESS_MAIN(TstDesktopLxqt)
#include "tst_desktoplxqt.moc"
