// SPDX-License-Identifier: GPL-3.0-or-later
// The reload message as another program sends it: the window found by its class name, the
// message reaching the program's callback, and the sender never waiting on the reload.

#include "platform/windows/ReloadMessageWindow.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QtTest>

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

QString windowText(HWND window)
{
    wchar_t text[64] = {};
    const int length = ::GetWindowTextW(window, text, 64);
    return QString::fromWCharArray(text, length);
}

} // namespace

class TstWinReloadWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void foundByItsClassName()
    {
        ReloadMessageWindow reload([] {});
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
        ReloadMessageWindow reload([&reloads] { ++reloads; });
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
        ReloadMessageWindow reload([&reloads] { ++reloads; }, [&closes] { ++closes; });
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
        ReloadMessageWindow reload([&] {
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

    // A message handled just before the window goes away starts no reload afterwards.
    void noReloadAfterTheWindowIsGone()
    {
        int reloads = 0;
        {
            ReloadMessageWindow reload([&reloads] { ++reloads; });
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
    TstWinReloadWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_winreloadwindow.moc"
