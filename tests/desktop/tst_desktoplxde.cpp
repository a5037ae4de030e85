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
    void positionsAndSpanning_data();
    void positionsAndSpanning();
    void plainPictureAfterSpanning();
    void pathLikeAnOption();
    void detectsSession();
    void noDesktopRunning();

private:
    QString kept(const QString &key = QStringLiteral("wallpaper")) const
    {
        return QSettings(m_home.configHome() + QStringLiteral("/pcmanfm/LXDE/desktop-items-0.conf"), QSettings::IniFormat)
            .value(QStringLiteral("*/") + key)
            .toString();
    }
    QString mode() const { return kept(QStringLiteral("wallpaper_mode")); }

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

void TstDesktopLxde::positionsAndSpanning_data()
{
    QTest::addColumn<int>("position"); // -1: spanned
    QTest::addColumn<QString>("mode");

    QTest::newRow("fill") << int(PicturePosition::Fill) << "crop";
    QTest::newRow("fit") << int(PicturePosition::Fit) << "fit";
    QTest::newRow("stretch") << int(PicturePosition::Stretch) << "stretch";
    QTest::newRow("center") << int(PicturePosition::Center) << "center";
    QTest::newRow("tile") << int(PicturePosition::Tile) << "tile";
    QTest::newRow("spanned") << -1 << "screen";
}

// pcmanfm takes each mode, keeps it, and the plain call after it leaves it as it is.
void TstDesktopLxde::positionsAndSpanning()
{
    QFETCH(int, position);
    QFETCH(QString, mode);

    const QString file = m_home.path(QStringLiteral("placed.png"));
    QVERIFY(SaveSolidPicture(file, Red));
    LxdeWallpaper desktop;
    QVERIFY(desktop.placesPicture(PicturePosition::Tile));
    QVERIFY(position < 0 ? desktop.setSpannedWallpaper(file) : desktop.setWallpaper(file, PicturePosition(position)));
    QTRY_COMPARE_WITH_TIMEOUT(this->mode(), mode, 5000);
    QVERIFY(SaveSolidPicture(file, Blue));
    QVERIFY(LxdeWallpaper().setWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(m_server.centre(), Blue), qPrintable(ColourName(m_server.centre())), 15000);
    QCOMPARE(this->mode(), mode);
}

// The box for a picture per monitor goes off: the mode from before the composed picture
// comes back with the next ordinary picture.
void TstDesktopLxde::plainPictureAfterSpanning()
{
    const QString file = m_home.path(QStringLiteral("plain.png"));
    QVERIFY(SaveSolidPicture(file, Blue)); // unlike the next test's
    LxdeWallpaper desktop;
    QVERIFY(desktop.setWallpaper(file, PicturePosition::Center));
    QTRY_COMPARE_WITH_TIMEOUT(mode(), QStringLiteral("center"), 5000);
    QVERIFY(desktop.setSpannedWallpaper(file));
    QTRY_COMPARE_WITH_TIMEOUT(mode(), QStringLiteral("screen"), 5000);
    QVERIFY(desktop.setWallpaper(file));
    QTRY_COMPARE_WITH_TIMEOUT(mode(), QStringLiteral("center"), 5000);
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
    QTRY_COMPARE_WITH_TIMEOUT(kept(), file, 5000); // saved after it is drawn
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
