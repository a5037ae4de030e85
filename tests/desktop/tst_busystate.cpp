// SPDX-License-Identifier: GPL-3.0-or-later
// The real busy-state monitors holding the real tray window's change timer: UPower stood in by
// python3-dbusmock on a private system bus, and a full-screen window made so by the window
// manager of the test desktop (openbox, scripts/test-desktop), which this test runs inside.
#include "gui/AdSchedule.h"
#include "gui/TrayWindow.h"
#include "platform/linux/FreedesktopBusyState.h"
#include "platform/linux/UPowerBattery.h"
#include "platform/linux/X11FullScreenWatch.h"

#include "tests/support/DesktopTestSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/RecordingWallpaper.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TrayWindowTestAccess.h"

#include "core/Config.h"
#include "core/PictureListFile.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The tray window on a private program folder with three pictures, and the given monitor.
struct Tray {
    TestHome home;
    std::unique_ptr<TrayWindow> window;

    void start(BusyState &busy)
    {
        home.settings().setRunTimes(5);
        PictureListFile::writeListFile(home.file(QStringLiteral("PictureList.xml")),
                                       {QStringLiteral("/p/a.bmp"), QStringLiteral("/p/b.bmp"), QStringLiteral("/p/c.bmp")});
        TrayWindowParts parts;
        parts.desktop = std::make_unique<RecordingWallpaper>();
        parts.prompts = std::make_unique<FakePrompts>();
        parts.shell = std::make_unique<FakeShell>();
        parts.balloons = std::make_unique<FakeBalloons>();
        parts.withTrayIcon = false;
        parts.busy = &busy;
        window = std::make_unique<TrayWindow>(home.settings(), std::move(parts));
        window->start();
    }
    void tick() { TrayWindowTestAccess::fireChangeTimer(*window); }
    int index() const { return home.settings().currentIndex(); }
};

} // namespace

class TstBusyState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void upowerHoldsAndReleasesTheChange()
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        if (QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) != 0)
            QSKIP("python3-dbusmock is not installed");
        Home home;
        SessionBus systemBus;
        QString error;
        QVERIFY2(systemBus.start(home.environment(), {}, &error), qPrintable(error));
        QProcessEnvironment env = home.environment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBus.address());
        QDBusConnection bus = QDBusConnection::connectToBus(systemBus.address(), QStringLiteral("upower-test"));
        QVERIFY(bus.isConnected());

        // No UPower on the bus yet: on mains, and watching is harmless.
        FreedesktopBusyState busy(nullptr, std::make_unique<UPowerBattery>(bus));
        QVERIFY(!busy.onBattery());
        Tray tray;
        tray.home.settings().setPauseOnBattery(true);
        tray.start(busy);
        QVERIFY(!busy.onBattery());

        // UPower comes after the program, as it may at login.
        Child upower;
        QVERIFY2(upower.start(python, {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                                       QStringLiteral("--template"), QStringLiteral("upower")},
                              env, &error),
                 qPrintable(error));
        QTRY_VERIFY2_WITH_TIMEOUT(bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.UPower")),
                                  qPrintable(upower.output()), 15000);
        auto setOnBattery = [&bus](bool on) {
            QDBusMessage set = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.UPower"), QStringLiteral("/org/freedesktop/UPower"),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
            set << QStringLiteral("org.freedesktop.UPower") << QStringLiteral("OnBattery")
                << QVariant::fromValue(QDBusVariant(on));
            return bus.call(set).type() == QDBusMessage::ReplyMessage;
        };

        tray.tick();
        QCOMPARE(tray.index(), 1);

        QVERIFY(setOnBattery(true));
        QTRY_VERIFY_WITH_TIMEOUT(busy.onBattery(), 5000);
        tray.tick();
        tray.tick();   // two held ticks owe one change
        QCOMPARE(tray.index(), 1);

        QVERIFY(setOnBattery(false));
        QTRY_COMPARE_WITH_TIMEOUT(tray.index(), 2, 5000);
        QTest::qWait(200);
        QCOMPARE(tray.index(), 2);

        // Unticked: the battery is neither watched nor asked.
        tray.home.settings().setPauseOnBattery(false);
        tray.window->dialogContext().pauseSettingsChanged();
        QVERIFY(setOnBattery(true));
        tray.tick();
        QCOMPARE(tray.index(), 0);   // wrapped round to the first picture
    }

    void fullScreenWindowHoldsTheChangeAndTheCornerWindow()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs the X11 test desktop (scripts/test-desktop run)");
        FreedesktopBusyState busy(std::make_unique<X11FullScreenWatch>(), nullptr);
        QVERIFY(busy.canTellFullScreen());
        Tray tray;
        tray.home.settings().setPauseWhenFullScreen(true);
        tray.start(busy);

        QList<AdRequest> launched;
        AdSchedule::Deps adDeps;
        adDeps.draw = [] { return 0; };   // a sure draw
        adDeps.launch = [&launched](const AdRequest &request) {
            launched << request;
            return true;
        };
        adDeps.fullScreen = [&busy] { return busy.fullScreenInFront(); };
        AdSchedule schedule(tray.home.settings(), QStringLiteral("http://127.0.0.1:9"), std::move(adDeps));

        auto film = std::make_unique<QWidget>();
        film->setWindowTitle(QStringLiteral("film"));
        film->resize(320, 200);
        film->show();
        film->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(film.get()));
        QVERIFY(!busy.fullScreenInFront());
        tray.tick();
        QCOMPARE(tray.index(), 1);

        film->showFullScreen();
        QTRY_VERIFY_WITH_TIMEOUT(busy.fullScreenInFront(), 5000);
        tray.tick();
        QCOMPARE(tray.index(), 1);
        QVERIFY(!schedule.tick());
        QVERIFY(launched.isEmpty());
        QCOMPARE(tray.home.settings().rightBottomDate(), 0);

        // Out of full screen: the owed change at once, and the corner window may come.
        film->showNormal();
        QTRY_COMPARE_WITH_TIMEOUT(tray.index(), 2, 5000);
        QVERIFY(schedule.tick());
        QCOMPARE(launched.size(), 1);

        // Full screen again, then closed.
        film->showFullScreen();
        QTRY_VERIFY_WITH_TIMEOUT(busy.fullScreenInFront(), 5000);
        tray.tick();
        QCOMPARE(tray.index(), 2);
        film.reset();
        QTRY_COMPARE_WITH_TIMEOUT(tray.index(), 0, 5000);
    }
};

QTEST_MAIN(TstBusyState)
#include "tst_busystate.moc"
