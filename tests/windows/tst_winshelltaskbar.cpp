// SPDX-License-Identifier: GPL-3.0-or-later
// The shell's taskbar as the corner window's schedule asks for it: a rectangle on the primary
// monitor along the edge the shell names, or no taskbar at all; and the corner window, placed
// from that answer, on the screen and clear of the bar.
#include "ad/AdPlacement.h"
#include "ad/AdSlide.h"
#include "platform/windows/ShellTaskbar.h"
#include "platform/windows/WinHandle.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <windows.h>

namespace {

const wchar_t kTrayClass[] = L"Shell_TrayWnd";

QRect primaryMonitor()
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    const RECT &r = info.rcMonitor;
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

AdScreen primaryScreen(const std::optional<Taskbar> &taskbar)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return AdScreen{screen->geometry(), screen->availableGeometry(), taskbar};
}

// The framed window of 204 x 160 pixels where its slide leaves it.
QRect restingWindow(const AdScreen &screen)
{
    const AdInsets insets = adInsets(screen);
    const AdSlide slide(screen.geometry, insets.bottom, insets.right);
    int top = slide.startTop();
    while (const std::optional<int> next = slide.step(top, 160))
        top = *next;
    return QRect(slide.left(204), top, 204, 160);
}

// What the bar covers once shown: an auto-hidden one may be reported as the strip it is
// while hidden, and pops up to its full thickness.
QRect shownBar(const Taskbar &taskbar)
{
    if (!taskbar.autoHide || !taskbar.edge)
        return taskbar.rect;
    const QRect &m = taskbar.monitor;
    const int t = kAutoHideTaskbarThickness;
    switch (*taskbar.edge) {
    case ScreenEdge::Bottom:
        return QRect(m.left(), m.bottom() - t + 1, m.width(), t);
    case ScreenEdge::Right:
        return QRect(m.right() - t + 1, m.top(), t, m.height());
    case ScreenEdge::Top:
        return QRect(m.left(), m.top(), m.width(), t);
    case ScreenEdge::Left:
        return QRect(m.left(), m.top(), t, m.height());
    }
    return taskbar.rect;
}

void verifySane(const Taskbar &taskbar)
{
    QCOMPARE(taskbar.monitor, primaryMonitor());
    QVERIFY(!taskbar.rect.isEmpty());
    QVERIFY(taskbar.rect.intersects(taskbar.monitor));
    if (taskbar.edge)
        QCOMPARE(*taskbar.edge, edgeOf(taskbar.rect, taskbar.monitor));
}

} // namespace

class TstWinShellTaskbar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The screen's pixels are the desktop's here (no scaling): the bar's rectangle can be
        // compared with the window's.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), primaryMonitor());

        // For the stand-in of a shell's taskbar below; window classes are the process's own.
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kTrayClass;
        QVERIFY(::RegisterClassW(&windowClass));
    }

    // What this session's shell shows. Wine's shell keeps an invisible taskbar window (or
    // none): no taskbar, and the window rests in the screen's corner, as the work area leaves it.
    void sessionsOwnTaskbar()
    {
        const HWND tray = ::FindWindowW(kTrayClass, nullptr);
        const std::optional<Taskbar> taskbar = shellTaskbar();
        const AdScreen screen = primaryScreen(taskbar);
        const QRect window = restingWindow(screen);
        QVERIFY(screen.geometry.contains(window));
        if (!tray || !::IsWindowVisible(tray)) {
            QVERIFY(!taskbar);
            QCOMPARE(adInsets(screen), adInsets(AdScreen{screen.geometry, screen.workArea, std::nullopt}));
            if (screen.workArea == screen.geometry) {
                QCOMPARE(window.right(), screen.geometry.right());
                QVERIFY(screen.geometry.bottom() - window.bottom() < AdSlide::kStep);
            }
            return;
        }
        QVERIFY(taskbar);
        verifySane(*taskbar);
        QVERIFY(!window.intersects(shownBar(*taskbar)));
    }

    // A shell showing its taskbar: a visible window of the taskbar's class. The shell's answer
    // (under Wine: an auto-hidden strip along the bottom edge) lies on the primary monitor, and
    // the window keeps clear of the bar as it pops up.
    void shownTaskbarIsReported()
    {
        const QRect m = primaryMonitor();
        const win::UniqueHwnd bar(::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kTrayClass, L"",
                                                    WS_POPUP | WS_VISIBLE, m.left(), m.bottom() - 39, m.width(), 40,
                                                    nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
        QVERIFY(bar);
        if (::FindWindowW(kTrayClass, nullptr) != bar.get())
            QSKIP("the shell's own taskbar window is found first");

        const std::optional<Taskbar> taskbar = shellTaskbar();
        QVERIFY(taskbar);
        verifySane(*taskbar);
        const AdScreen screen = primaryScreen(taskbar);
        const QRect window = restingWindow(screen);
        QVERIFY(screen.geometry.contains(window));
        QVERIFY(!window.intersects(shownBar(*taskbar)));
    }
};

QTEST_MAIN(TstWinShellTaskbar)
#include "tst_winshelltaskbar.moc"
