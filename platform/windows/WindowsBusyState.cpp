// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/WindowsBusyState.h"

#include <QTimer>

#include <shellapi.h>

#include <iterator>

namespace {

bool shellSaysBusy()
{
    QUERY_USER_NOTIFICATION_STATE state = QUNS_ACCEPTS_NOTIFICATIONS;
    if (FAILED(::SHQueryUserNotificationState(&state)))
        return false;
    return state == QUNS_BUSY || state == QUNS_RUNNING_D3D_FULL_SCREEN || state == QUNS_PRESENTATION_MODE;
}

// The desktop and the taskbar cover the monitor too, without anyone being busy.
bool isShellWindow(HWND window)
{
    if (window == ::GetShellWindow() || window == ::GetDesktopWindow())
        return true;
    wchar_t name[64] = {};
    if (!::GetClassNameW(window, name, int(std::size(name))))
        return false;
    for (const wchar_t *shell : {L"Progman", L"WorkerW", L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd"}) {
        if (::lstrcmpiW(name, shell) == 0)
            return true;
    }
    return false;
}

} // namespace

WindowsBusyState::WindowsBusyState(QObject *parent)
    : BusyState(parent)
    , m_recheck(new QTimer(this))
{
    m_recheck->setInterval(kRecheckMs);
    connect(m_recheck, &QTimer::timeout, this, &BusyState::changed);
}

WindowsBusyState::~WindowsBusyState()
{
    if (m_powerWindow)
        ::SetWindowLongPtrW(m_powerWindow.get(), GWLP_USERDATA, 0);
}

bool WindowsBusyState::coversItsMonitor(HWND window)
{
    if (!window || !::IsWindowVisible(window) || ::IsIconic(window) || isShellWindow(window))
        return false;
    RECT rect = {};
    if (!::GetWindowRect(window, &rect))
        return false;
    HMONITOR monitor = ::MonitorFromWindow(window, MONITOR_DEFAULTTONULL);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!monitor || !::GetMonitorInfoW(monitor, &info))
        return false;
    const RECT &m = info.rcMonitor;
    return rect.left <= m.left && rect.top <= m.top && rect.right >= m.right && rect.bottom >= m.bottom;
}

bool WindowsBusyState::fullScreenInFront() const
{
    return shellSaysBusy() || coversItsMonitor(::GetForegroundWindow());
}

bool WindowsBusyState::onBattery() const
{
    SYSTEM_POWER_STATUS status = {};
    return ::GetSystemPowerStatus(&status) && status.ACLineStatus == 0;
}

void WindowsBusyState::watch(bool fullScreen, bool battery)
{
    m_watchFullScreen = fullScreen;
    updateRecheck();
    if (!battery) {
        m_powerWindow.reset();
        return;
    }
    if (m_powerWindow || !win::registerWindowClass(WindowsBusyState::kClassName, &WindowsBusyState::windowProc))
        return;
    // Top-level but never shown: the power broadcast goes to top-level windows only, never to
    // message-only ones.
    m_powerWindow.reset(::CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"LumivaWallpaperPower", WS_POPUP, 0, 0, 0,
                                          0, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
    if (m_powerWindow)
        ::SetWindowLongPtrW(m_powerWindow.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void WindowsBusyState::setChangeOwed(bool owed)
{
    m_owed = owed;
    updateRecheck();
}

void WindowsBusyState::updateRecheck()
{
    if (m_owed && m_watchFullScreen) {
        if (!m_recheck->isActive())
            m_recheck->start();
    } else {
        m_recheck->stop();
    }
}

LRESULT CALLBACK WindowsBusyState::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_POWERBROADCAST && wParam == PBT_APMPOWERSTATUSCHANGE) {
        if (auto *self = reinterpret_cast<WindowsBusyState *>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
            QMetaObject::invokeMethod(self, [self] { Q_EMIT self->changed(); }, Qt::QueuedConnection);
        return TRUE;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}
