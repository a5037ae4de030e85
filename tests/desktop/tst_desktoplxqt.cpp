// SPDX-License-Identifier: GPL-3.0-or-later
// LXQt against the real pcmanfm-qt drawing the desktop on a private X server and session
// bus: the picture drawn, the settings it keeps, and the picture after a new login.

#include "platform/linux/wallpaper/DesktopFactory.h"
#include "platform/linux/wallpaper/FreshPathWallpaper.h"
#include "platform/linux/wallpaper/dbus/LxqtWallpaper.h"

#include "tests/support/DesktopTestSupport.h"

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
    void placesEachWay_data();
    void placesEachWay();
    void spannedPictureIsOneTile();

private:
    bool StartDesktop(QString *error);
    QString Saved(const QString &key) const
    {
        return QSettings(m_home.configHome() + QStringLiteral("/pcmanfm-qt/lxqt/settings.conf"), QSettings::IniFormat)
            .value(key)
            .toString();
    }

    Home m_home;
    XServer m_server;
    SessionBus m_bus;
    QProcessEnvironment m_env;
    std::unique_ptr<Child> m_desktop;
    std::unique_ptr<QDBusConnection> m_connection;
    std::unique_ptr<DesktopWallpaper> m_wallpaper;
};

void TstDesktopLxqt::initTestCase()
{
    QString error;
    QVERIFY2(m_server.start(QSize(320, 240), &error), qPrintable(error));
    m_env = m_home.environment();
    m_env.insert(QStringLiteral("DISPLAY"), m_server.display());
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("LXQt"));
    QVERIFY2(m_bus.start(m_env, {}, &error), qPrintable(error));
    m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    m_connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("lxqt")));
    QVERIFY(m_connection->isConnected());

    QVERIFY2(StartDesktop(&error), qPrintable(error));
    const QString ours = m_home.dataHome() + QStringLiteral("/copies");
    m_wallpaper = std::make_unique<FreshPathWallpaper>(
        std::make_unique<LxqtWallpaper>(*m_connection, m_home.configHome(), ours), WallpaperFiles(ours));
}

void TstDesktopLxqt::cleanupTestCase()
{
    m_wallpaper.reset();
    m_desktop.reset();
    m_connection.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("lxqt"));
}

// A new pcmanfm-qt on the desktop, as the LXQt session starts it; true once it is on the bus.
bool TstDesktopLxqt::StartDesktop(QString *error)
{
    m_desktop = std::make_unique<Child>();
    if (!m_desktop->start(QStringLiteral("pcmanfm-qt"), {QStringLiteral("--desktop"), QStringLiteral("--profile=lxqt")},
                         m_env, error))
        return false;
    QDeadlineTimer deadline(20000);
    while (!m_connection->interface()->isServiceRegistered(LxqtWallpaper::Service)) {
        if (deadline.hasExpired() || !m_desktop->running()) {
            *error = QStringLiteral("pcmanfm-qt did not come up: ") + m_desktop->output();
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
    const QString file = m_home.path(QStringLiteral("red.png"));
    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(m_wallpaper->setWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(m_server.centre(), Red), qPrintable(ColourName(m_server.centre())), 15000);
    QCOMPARE(ReadAll(Saved(QStringLiteral("Desktop/Wallpaper"))), ReadAll(file));
    QCOMPARE(Saved(QStringLiteral("Desktop/WallpaperMode")), QStringLiteral("stretch"));
}

void TstDesktopLxqt::samePathShowsNewPicture()
{
    const QString file = m_home.path(QStringLiteral("Wallpaper.bmp"));
    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(m_wallpaper->setWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(m_server.centre(), Red), qPrintable(ColourName(m_server.centre())), 15000);
    QVERIFY(SaveSolidPicture(file, Blue));
    QVERIFY(m_wallpaper->setWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(m_server.centre(), Blue), qPrintable(ColourName(m_server.centre())), 15000);
}

// The session ends (pcmanfm-qt writes its settings once more) and a new one starts: the
// program, started again, leaves the desktop showing the last picture.
void TstDesktopLxqt::pictureBackAfterNewLogin()
{
    const QString file = m_home.path(QStringLiteral("kept.png"));
    QVERIFY(SaveSolidPicture(file, Blue));
    QVERIFY(m_wallpaper->setWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(m_server.centre(), Blue), qPrintable(ColourName(m_server.centre())), 15000);

    m_desktop.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!m_connection->interface()->isServiceRegistered(LxqtWallpaper::Service), 10000);
    QString error;
    QVERIFY2(StartDesktop(&error), qPrintable(error));
    m_wallpaper->restoreKeptWallpaper();
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(m_server.centre(), Blue), qPrintable(ColourName(m_server.centre())), 15000);
    QCOMPARE(ReadAll(Saved(QStringLiteral("Desktop/Wallpaper"))), ReadAll(file));
    // Nothing to do the second time.
    QVERIFY(!m_wallpaper->restoreKeptWallpaper());
}

// The program's own detection, with the real probe, while pcmanfm-qt runs the desktop.
void TstDesktopLxqt::detectsSession()
{
    const EnvironmentScope scope(m_env);
    QCOMPARE(createDesktopWallpaper()->name(), QStringLiteral("lxqt"));
}

// pcmanfm-qt's own modes on one monitor; a tall picture on the 4:3 screen shows which
// ones reach the screen's side.
void TstDesktopLxqt::placesEachWay_data()
{
    QTest::addColumn<PicturePosition>("position");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("edgeCovered");
    QTest::newRow("fill: zoom") << PicturePosition::Fill << "zoom" << true;
    QTest::newRow("fit") << PicturePosition::Fit << "fit" << false;
    QTest::newRow("stretch") << PicturePosition::Stretch << "stretch" << true;
    QTest::newRow("center") << PicturePosition::Center << "center" << false;
    QTest::newRow("tile") << PicturePosition::Tile << "tile" << true;
}

void TstDesktopLxqt::placesEachWay()
{
    QFETCH(PicturePosition, position);
    QFETCH(QString, mode);
    QFETCH(bool, edgeCovered);
    const EnvironmentScope scope(m_env);
    QCOMPARE(m_wallpaper->monitors().size(), 1);
    QVERIFY(!m_wallpaper->setsEachMonitor());
    QVERIFY(m_wallpaper->placesPicture(position));
    const QString file = m_home.path(QStringLiteral("tall.png"));
    QVERIFY(SaveSolidPicture(file, Red, QSize(24, 48)));
    QVERIFY(m_wallpaper->setWallpaper(file, position));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(m_server.centre(), Red), qPrintable(ColourName(m_server.centre())), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(Saved(QStringLiteral("Desktop/WallpaperMode")), mode, 5000);
    const QPoint edge(2, m_server.size().height() / 2);
    QTRY_COMPARE_WITH_TIMEOUT(SameColour(m_server.pixel(edge), Red), edgeCovered, 5000);
}

// A picture of the whole virtual screen lands at its top left corner, one tile.
void TstDesktopLxqt::spannedPictureIsOneTile()
{
    const QString file = m_home.path(QStringLiteral("span.png"));
    QVERIFY(SaveSolidPicture(file, Blue, m_server.size()));
    QVERIFY(m_wallpaper->setSpannedWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(m_server.pixel(QPoint(2, 2)), Blue), qPrintable(ColourName(m_server.pixel(QPoint(2, 2)))), 15000);
    QCOMPARE(Saved(QStringLiteral("Desktop/WallpaperMode")), QStringLiteral("tile"));
}

QTEST_GUILESS_MAIN(TstDesktopLxqt)
#include "tst_desktoplxqt.moc"
