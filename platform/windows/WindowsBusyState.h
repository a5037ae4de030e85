// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A busy user on Windows. Full screen: the shell says so (SHQueryUserNotificationState: busy,
// Direct3D full screen or presentation mode), or the foreground window covers its whole
// monitor (Wine's shell answers nothing useful, and players often say nothing either).
// Windows sends no event for either: while a change waits, they are looked at again every
// ten seconds, and never while nothing waits. Battery: GetSystemPowerStatus, and the power
// broadcast (WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE) to a hidden window of this
// object's own, "LumivaWallpaperPower".

#include "platform/BusyState.h"
#include "platform/windows/WinHandle.h"

class QTimer;

class WindowsBusyState : public BusyState {
    Q_OBJECT

public:
    static constexpr const wchar_t *kClassName = L"LumivaWallpaperPower";
    static constexpr int kRecheckMs = 10000;

    explicit WindowsBusyState(QObject *parent = nullptr);
    ~WindowsBusyState() override;

    bool canTellFullScreen() const override { return true; }
    bool fullScreenInFront() const override;
    bool onBattery() const override;
    void watch(bool fullScreen, bool battery) override;
    void setChangeOwed(bool owed) override;

    // Whether window is a program's window that covers its whole monitor (not the desktop,
    // not the taskbar).
    static bool coversItsMonitor(HWND window);
    // The hidden window, while the battery is watched; null otherwise.
    HWND powerWindow() const { return m_powerWindow.get(); }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void updateRecheck();

    win::UniqueHwnd m_powerWindow;
    QTimer *m_recheck;
    bool m_watchFullScreen = false;
    bool m_owed = false;
};
