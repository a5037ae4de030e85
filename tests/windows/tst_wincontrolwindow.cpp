// SPDX-License-Identifier: GPL-3.0-or-later
// The window's messages as another program sends them: the window found by its class name,
// the reload reaching the program's callback without the sender waiting on it, and the
// command line's commands through its own client, answered when done, with the failure's text,
// or refused for another user.

#include "platform/windows/ControlMessageWindow.h"
#include "platform/windows/ControlWindowClient.h"
#include "platform/windows/SameUserCheck.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <cstdio>

namespace {

// Child mode, a tool that edited the list: finds the window, sends WM_USER + 1 and reports
// 0 when the send returned, 2 when there was no window, 3 when it timed out.
int sendReload()
{
    const HWND window = ::FindWindowW(L"LumivaWallpaper", nullptr);
    if (!window)
        return 2;
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(window, WM_USER + 1, 0, 0, SMTO_NORMAL, 20000, &result) ? 0 : 3;
}

// Child mode, the command line: sends WORD within TIMEOUT ms and prints "STATUS|MESSAGE".
int sendCommand(const QString &word, unsigned timeoutMs)
{
    const RemoteReply reply = ControlWindowClient(timeoutMs).sendWord(word);
    const QByteArray line = QString::number(static_cast<int>(reply.status)).toUtf8() + '|' + reply.message.toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    return 0;
}

// The command line run as another process while this one's event loop turns; its line.
QString commandLineSays(const QString &word, unsigned timeoutMs = 20000)
{
    QProcess tool;
    tool.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--send-command"), word, QString::number(timeoutMs)});
    if (!tool.waitForStarted())
        return QStringLiteral("not started");
    QDeadlineTimer deadline(30000);
    while (tool.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(10);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The security identifier of the local system account: a user the test does not run as.
std::vector<BYTE> anotherUser()
{
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    if (!::CreateWellKnownSid(WinLocalSystemSid, nullptr, sid.data(), &size))
        return {};
    sid.resize(size);
    return sid;
}

QString windowText(HWND window)
{
    wchar_t text[64] = {};
    const int length = ::GetWindowTextW(window, text, 64);
    return QString::fromWCharArray(text, length);
}

} // namespace

class TstWinControlWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void foundByItsClassName()
    {
        ControlMessageWindow reload([] {});
        QVERIFY(reload.handle());
        QCOMPARE(::FindWindowW(L"LumivaWallpaper", nullptr), reload.handle());
        QCOMPARE(::FindWindowW(nullptr, L"LumivaWallpaper"), reload.handle());
        QCOMPARE(windowText(reload.handle()), QStringLiteral("LumivaWallpaper"));
        QVERIFY(!::IsWindowVisible(reload.handle()));
        QCOMPARE(::GetAncestor(reload.handle(), GA_PARENT), ::GetDesktopWindow());   // top-level
    }

    void postedMessageReachesTheCallback()
    {
        int reloads = 0;
        ControlMessageWindow reload([&reloads] { ++reloads; });
        QVERIFY(::PostMessageW(::FindWindowW(L"LumivaWallpaper", nullptr), 0x0401, 7, 8));
        QVERIFY(::PostMessageW(reload.handle(), WM_USER, 0, 0));   // another message: no reload
        QTRY_COMPARE(reloads, 1);
        QTest::qWait(50);
        QCOMPARE(reloads, 1);
    }

    // An installer ends a running copy with WM_CLOSE: the program's exit runs, no reload, and
    // the window stays until the program takes it down.
    void closeMessageEndsTheProgram()
    {
        int reloads = 0;
        int closes = 0;
        ControlMessageWindow reload([&reloads] { ++reloads; }, [&closes] { ++closes; });
        QVERIFY(::PostMessageW(::FindWindowW(L"LumivaWallpaper", nullptr), WM_CLOSE, 0, 0));
        QTRY_COMPARE(closes, 1);
        QCOMPARE(reloads, 0);
        QVERIFY(::IsWindow(reload.handle()));
        QCOMPARE(::FindWindowW(L"LumivaWallpaper", nullptr), reload.handle());
    }

    // The reload may show an error box and wait for the user: the sender has its answer
    // before the reload starts. Here the reload waits for the sending process to end.
    void senderDoesNotWaitForTheReload()
    {
        QProcess tool;
        bool toolEndedFirst = false;
        int reloads = 0;
        ControlMessageWindow reload([&] {
            ++reloads;
            QEventLoop loop;
            QObject::connect(&tool, &QProcess::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(25000, &loop, &QEventLoop::quit);
            if (tool.state() != QProcess::NotRunning)
                loop.exec();
            toolEndedFirst = tool.state() == QProcess::NotRunning;
        });
        tool.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--send-reload")});
        QVERIFY(tool.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(reloads, 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(tool.state() == QProcess::NotRunning, 30000);
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(toolEndedFirst);
    }

    void commands_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("failure");       // what the program answers
        QTest::addColumn<bool>("otherUser");        // the window takes only another user's senders
        QTest::addColumn<QString>("said");          // the command line's "STATUS|MESSAGE" (a piece of it)
        QTest::addColumn<QStringList>("asked");     // the commands the program was asked
        const QString missing = QStringLiteral("图片 C:\\图片\\a.jpg 不存在。");
        QTest::newRow("next") << "Next" << "" << false << "0|" << QStringList{"Next"};
        QTest::newRow("toggle") << "TogglePause" << "" << false << "0|" << QStringList{"TogglePause"};
        QTest::newRow("failure's text comes back")
            << "Previous" << missing << false << QStringLiteral("1|") + missing << QStringList{"Previous"};
        QTest::newRow("unknown word") << "Explode" << "" << false << QStringLiteral("1|") << QStringList{};
        QTest::newRow("another user is refused") << "Next" << "" << true << QStringLiteral("1|") << QStringList{};
    }
    void commands()
    {
        QFETCH(QString, word);
        QFETCH(QString, failure);
        QFETCH(bool, otherUser);
        QFETCH(QString, said);
        QStringList asked;
        ControlMessageWindow control([] {});
        QVERIFY(control.handle());
        SameUserCheck senders;
        if (otherUser) {
            const std::vector<BYTE> other = anotherUser();
            QVERIFY(!other.empty());
            senders = SameUserCheck(other);
        }
        control.takeCommands(
            [&](RemoteCommand command) {
                asked << QString::fromLatin1(remoteMethodName(command));
                return failure;
            },
            senders);
        const QString line = commandLineSays(word);
        if (said == QLatin1String("0|"))
            QCOMPARE(line, said);
        else
            QVERIFY2(line.startsWith(said), qPrintable(line));
        if (otherUser)
            QVERIFY2(line.contains(QStringLiteral("另一个用户")), qPrintable(line));
        if (word == QLatin1String("Explode"))
            QVERIFY2(line.contains(QStringLiteral("不认识")), qPrintable(line));
        QTEST(asked, "asked");
    }

    // The sender's window is how the window knows who asks: without one, no command runs.
    void senderWithoutAWindowIsRefused()
    {
        int asked = 0;
        ControlMessageWindow control([] {});
        control.takeCommands([&asked](RemoteCommand) { ++asked; return QString(); });
        const QString word = QStringLiteral("Next");
        COPYDATASTRUCT data = {ControlMessageWindow::kCommandTag, static_cast<DWORD>(word.size() * 2),
                               const_cast<wchar_t *>(win::wide(word))};
        QCOMPARE(::SendMessageW(control.handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)),
                 LRESULT(ControlMessageWindow::Refused));
        // Another tag is not a command at all.
        data.dwData = 7;
        QCOMPARE(::SendMessageW(control.handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)),
                 LRESULT(ControlMessageWindow::NotTaken));
        QCOMPARE(asked, 0);
    }

    // No window: no copy runs; a copy busier than the bound: it did not answer in time.
    void noCopyOrNoAnswer()
    {
        QCOMPARE(commandLineSays(QStringLiteral("Next")).left(2), QStringLiteral("3|"));
        ControlMessageWindow control([] {});
        control.takeCommands([](RemoteCommand) {
            ::Sleep(3000);
            return QString();
        });
        const QString line = commandLineSays(QStringLiteral("Next"), 1000);
        QVERIFY2(line.startsWith(QStringLiteral("3|")) && line.contains(QStringLiteral("没有及时回答")), qPrintable(line));
    }

    // A message handled just before the window goes away starts no reload afterwards.
    void noReloadAfterTheWindowIsGone()
    {
        int reloads = 0;
        {
            ControlMessageWindow reload([&reloads] { ++reloads; });
            ::SendMessageW(reload.handle(), 0x0401, 0, 0);   // same thread: handled at once, reload queued
            QCOMPARE(reloads, 0);
        }
        QTest::qWait(50);
        QCOMPARE(reloads, 0);
        QVERIFY(!::FindWindowW(L"LumivaWallpaper", nullptr));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("--send-reload"))
        return sendReload();
    if (app.arguments().value(1) == QLatin1String("--send-command"))
        return sendCommand(app.arguments().value(2), app.arguments().value(3).toUInt());
    TstWinControlWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wincontrolwindow.moc"
