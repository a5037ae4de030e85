// SPDX-License-Identifier: GPL-3.0-or-later
// The reload method as another program calls it on a private session bus: the names it is
// called by, the call reaching the program's callback, and the caller never waiting on the
// reload.

#include "platform/linux/ReloadBusObject.h"

#include "tests/support/DesktopTestSupport.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <QTimer>
#include <QtTest>

namespace {

// A tool that edited the list, as dbus-send: calls the method on this process's connection
// and waits for the answer.
bool startCall(QProcess &tool)
{
    tool.start(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--reply-timeout=20000"),
                QStringLiteral("--dest=") + QDBusConnection::sessionBus().baseService(),
                QStringLiteral("/com/lumiva/Wallpaper"), QStringLiteral("com.lumiva.Wallpaper.ReloadPicList")});
    return tool.waitForStarted();
}

} // namespace

class TstReloadBusObject : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_bus.start(QProcessEnvironment::systemEnvironment(), {}, &error), qPrintable(error));
        // Read once, when the connection is first asked for.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toLocal8Bit());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void callReachesTheCallback()
    {
        int reloads = 0;
        ReloadBusObject reload([&reloads] { ++reloads; });
        QVERIFY(reload.registerOnBus());
        QProcess tool;
        QVERIFY(startCall(tool));
        QTRY_COMPARE_WITH_TIMEOUT(reloads, 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(tool.state() == QProcess::NotRunning, 20000);
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        QCOMPARE(reloads, 1);
    }

    // The reload may show an error box and wait for the user: the caller has its answer
    // before the reload starts. Here the reload waits for the calling program to end.
    void callerDoesNotWaitForTheReload()
    {
        QProcess tool;
        bool toolEndedFirst = false;
        int reloads = 0;
        ReloadBusObject reload([&] {
            ++reloads;
            QEventLoop loop;
            QObject::connect(&tool, &QProcess::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(25000, &loop, &QEventLoop::quit);
            if (tool.state() != QProcess::NotRunning)
                loop.exec();
            toolEndedFirst = tool.state() == QProcess::NotRunning;
        });
        QVERIFY(reload.registerOnBus());
        QVERIFY(startCall(tool));
        QTRY_COMPARE_WITH_TIMEOUT(reloads, 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(tool.state() == QProcess::NotRunning, 30000);
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(toolEndedFirst);
    }

    // A call answered just before the object goes away starts no reload afterwards.
    void noReloadAfterTheObjectIsGone()
    {
        int reloads = 0;
        {
            ReloadBusObject reload([&reloads] { ++reloads; });
            reload.ReloadPicList();   // as the bus delivers it: answered at once, reload queued
            QCOMPARE(reloads, 0);
        }
        QCoreApplication::processEvents();
        QCOMPARE(reloads, 0);
    }

private:
    SessionBus m_bus;
};

QTEST_GUILESS_MAIN(TstReloadBusObject)
#include "tst_reloadbusobject.moc"
