// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows busy state under Wine: a top-level window covering its monitor, made the
// foreground window, counts as a full-screen program (Wine's shell says nothing of its own);
// the power broadcast reaches the hidden window while the battery is watched; a change owed
// is looked at again on the recheck timer.
#include "platform/windows/WindowsBusyState.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A plain top-level window over the given rectangle, shown and brought to the front.
win::UniqueHwnd frontWindow(const RECT &r)
{
    win::UniqueHwnd window(::CreateWindowExW(0, L"STATIC", L"film", WS_POPUP | WS_VISIBLE, r.left, r.top,
                                             r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                             ::GetModuleHandleW(nullptr), nullptr));
    if (window) {
        ::SetForegroundWindow(window.get());
        ::SetActiveWindow(window.get());
    }
    return window;
}

RECT primaryMonitor()
{
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcMonitor;
}

} // namespace

class TstWinBusyState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowCoveringItsMonitor_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::newRow("covers the monitor") << true;
        QTest::newRow("a smaller window") << false;
    }
    void windowCoveringItsMonitor()
    {
        QFETCH(bool, whole);
        RECT r = primaryMonitor();
        if (!whole) {
            r.right = r.left + (r.right - r.left) / 2;
            r.bottom = r.top + (r.bottom - r.top) / 2;
        }
        const win::UniqueHwnd window = frontWindow(r);
        QVERIFY(window);
        QCOMPARE(WindowsBusyState::coversItsMonitor(window.get()), whole);
        QTRY_COMPARE(::GetForegroundWindow(), window.get());
        const WindowsBusyState busy;
        QCOMPARE(busy.fullScreenInFront(), whole);
    }

    // The desktop covers its monitor too, without anyone being busy.
    void theDesktopIsNoFullScreenProgram()
    {
        QVERIFY(!WindowsBusyState::coversItsMonitor(::GetDesktopWindow()));
        QVERIFY(!WindowsBusyState::coversItsMonitor(nullptr));
    }

    void powerBroadcastWhileWatched()
    {
        WindowsBusyState busy;
        QVERIFY(!busy.powerWindow());   // nothing watched, no window
        busy.watch(false, true);
        QVERIFY(busy.powerWindow());
        QVERIFY(::FindWindowW(WindowsBusyState::kClassName, nullptr));
        QSignalSpy changed(&busy, &BusyState::changed);
        ::SendMessageW(busy.powerWindow(), WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0);
        QVERIFY(changed.wait(2000));
        busy.onBattery();   // answers without a battery as well
        busy.watch(false, false);
        QVERIFY(!busy.powerWindow());
    }

    // No event tells of a full-screen window: while a change is owed, changed() comes now
    // and then; never while nothing is owed or the full screen is not watched.
    void recheckOnlyWhileOwed()
    {
        WindowsBusyState busy;
        auto *timer = busy.findChild<QTimer *>();
        QVERIFY(timer);
        QVERIFY(!timer->isActive());
        busy.watch(true, false);
        QVERIFY(!timer->isActive());
        busy.setChangeOwed(true);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), WindowsBusyState::kRecheckMs);
        QSignalSpy changed(&busy, &BusyState::changed);
        QVERIFY(changed.wait(WindowsBusyState::kRecheckMs + 5000));
        busy.setChangeOwed(false);
        QVERIFY(!timer->isActive());
        busy.setChangeOwed(true);
        busy.watch(false, true);   // only the battery, which has its event
        QVERIFY(!timer->isActive());
    }
};

QTEST_MAIN(TstWinBusyState)
#include "tst_winbusystate.moc"
