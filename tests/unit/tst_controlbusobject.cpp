// SPDX-License-Identifier: GPL-3.0-or-later
// The bus object's methods as other programs call them on a private session bus: the reload
// (the names it is called by, the call reaching the program's callback, the caller never
// waiting on it), and the commands, answered when done or with the failure's text, through
// dbus-send and through the command line's own client.

#include "platform/linux/ControlBusClient.h"
#include "platform/linux/ControlBusObject.h"
#include "platform/linux/SingleInstance.h"

#include "tests/support/DesktopTestSupport.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <QTimer>
#include <QThread>
#include <QtTest>

#include <future>

Q_DECLARE_METATYPE(RemoteCommand)
Q_DECLARE_METATYPE(RemoteStatus)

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

// dbus-send calling method on this process's connection; its exit code and error output.
struct ToolResult {
    int exitCode = -1;
    QString errors;
};
ToolResult callMethod(const QString &method)
{
    QProcess tool;
    tool.start(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--reply-timeout=20000"),
                QStringLiteral("--dest=") + QDBusConnection::sessionBus().baseService(),
                QStringLiteral("/com/lumiva/Wallpaper"), QStringLiteral("com.lumiva.Wallpaper.") + method});
    if (!tool.waitForStarted())
        return {};
    // The object answers from this thread's event loop: keep it turning while the tool waits.
    QDeadlineTimer deadline(25000);
    while (tool.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(10);
    if (tool.state() != QProcess::NotRunning)
        return {-1, QStringLiteral("dbus-send did not end")};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
}

// What the program's command handler was asked, and what it answers.
struct CommandRecorder {
    QList<RemoteCommand> asked;
    QString failure;
    int busyMs = 0;   // how long it takes

    ControlBusObject::CommandHandler handler()
    {
        return [this](RemoteCommand command) {
            asked << command;
            if (busyMs)
                QThread::msleep(static_cast<unsigned long>(busyMs));
            return failure;
        };
    }
};

} // namespace

class TstControlBusObject : public QObject {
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
        ControlBusObject reload([&reloads] { ++reloads; });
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
        ControlBusObject reload([&] {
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
            ControlBusObject reload([&reloads] { ++reloads; });
            reload.ReloadPicList();   // as the bus delivers it: answered at once, reload queued
            QCOMPARE(reloads, 0);
        }
        QCoreApplication::processEvents();
        QCOMPARE(reloads, 0);
    }

    // Each method reaches the handler as its command and answers once it is done.
    void commandMethods_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<RemoteCommand>("command");
        QTest::newRow("Next") << "Next" << RemoteCommand::Next;
        QTest::newRow("Previous") << "Previous" << RemoteCommand::Previous;
        QTest::newRow("Pause") << "Pause" << RemoteCommand::Pause;
        QTest::newRow("Resume") << "Resume" << RemoteCommand::Resume;
        QTest::newRow("TogglePause") << "TogglePause" << RemoteCommand::TogglePause;
    }
    void commandMethods()
    {
        QFETCH(QString, method);
        CommandRecorder program;
        int reloads = 0;
        ControlBusObject control([&reloads] { ++reloads; }, program.handler());
        QVERIFY(control.registerOnBus());
        const ToolResult done = callMethod(method);
        QVERIFY2(done.exitCode == 0, qPrintable(done.errors));
        QFETCH(RemoteCommand, command);
        QCOMPARE(program.asked, QList<RemoteCommand>{command});
        QCOMPARE(reloads, 0);

        program.failure = QStringLiteral("图片 /p/a.jpg 不存在。");
        const ToolResult failed = callMethod(method);
        QCOMPARE_NE(failed.exitCode, 0);
        QVERIFY2(failed.errors.contains(QLatin1String("com.lumiva.Wallpaper.Error.Failed")), qPrintable(failed.errors));
        QVERIFY2(failed.errors.contains(program.failure), qPrintable(failed.errors));
    }

    // The command line's client on a connection of its own, as another process has: done,
    // failed with the copy's text, no copy, and a copy that does not answer in time.
    void client_data()
    {
        QTest::addColumn<bool>("serviceNamed");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("busyMs");
        QTest::addColumn<RemoteStatus>("status");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("done") << true << "" << 0 << RemoteStatus::Done << "";
        QTest::newRow("failed") << true << QStringLiteral("/p/b.heic 图片转换失败。") << 0 << RemoteStatus::Failed
                                << QStringLiteral("/p/b.heic 图片转换失败。");
        QTest::newRow("no copy") << false << "" << 0 << RemoteStatus::NoCopy << QStringLiteral("没有正在运行");
        QTest::newRow("no answer in time") << true << "" << 3000 << RemoteStatus::NoCopy << QStringLiteral("没有及时回答");
    }
    void client()
    {
        QFETCH(bool, serviceNamed);
        QFETCH(int, busyMs);
        CommandRecorder program;
        QFETCH(QString, failure);
        program.failure = failure;
        program.busyMs = busyMs;
        ControlBusObject control([] {}, program.handler());
        QVERIFY(control.registerOnBus());
        QDBusConnection bus = QDBusConnection::sessionBus();
        const QString name = QString::fromLatin1(SingleInstance::kBusName);
        if (serviceNamed)
            QVERIFY(bus.registerService(name));

        const QDBusConnection clientBus = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("client"));
        QVERIFY(clientBus.isConnected());
        std::future<RemoteReply> answer = std::async(std::launch::async, [clientBus] {
            return ControlBusClient(clientBus, 1000).send(RemoteCommand::Previous);
        });
        QTRY_VERIFY_WITH_TIMEOUT(answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 20000);
        const RemoteReply reply = answer.get();
        if (serviceNamed)
            bus.unregisterService(name);
        // The busy handler's reply is still on its way to the client's connection.
        QTest::qWait(busyMs);
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));

        QTEST(reply.status, "status");
        QFETCH(QString, messagePart);
        QVERIFY2(reply.message.contains(messagePart), qPrintable(reply.message));
        QCOMPARE(program.asked.size(), serviceNamed ? 1 : 0);
    }

    // A copy without a session bus cannot be reached: the client says so instead of waiting.
    void clientWithoutABus()
    {
        const RemoteReply reply = ControlBusClient(QDBusConnection(QStringLiteral("none"))).send(RemoteCommand::Next);
        QCOMPARE(reply.status, RemoteStatus::NoCopy);
    }

private:
    SessionBus m_bus;
};

QTEST_GUILESS_MAIN(TstControlBusObject)
#include "tst_controlbusobject.moc"
