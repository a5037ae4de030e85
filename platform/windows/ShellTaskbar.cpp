// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/ShellTaskbar.h"

#include <windows.h>
#include <shellapi.h>

namespace {

QRect toQRect(const RECT &r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

std::optional<ScreenEdge> edgeFromShell(UINT edge)
{
    switch (edge) {
    case ABE_LEFT:
        return ScreenEdge::Left;
    case ABE_TOP:
        return ScreenEdge::Top;
    case ABE_RIGHT:
        return ScreenEdge::Right;
    case ABE_BOTTOM:
        return ScreenEdge::Bottom;
    default:
        return std::nullopt;
    }
}

// The taskbar's rectangle and edge from the shell, or, where it does not answer, the window's
// own rectangle (the edge is then worked out from where it lies).
std::optional<Taskbar> taskbarPlace(HWND tray)
{
    APPBARDATA data{};
    data.cbSize = sizeof(data);
    Taskbar taskbar;
    if (::SHAppBarMessage(ABM_GETTASKBARPOS, &data)) {
        taskbar.rect = toQRect(data.rc);
        taskbar.edge = edgeFromShell(data.uEdge);
    } else {
        RECT rect{};
        if (!::GetWindowRect(tray, &rect))
            return std::nullopt;
        taskbar.rect = toQRect(rect);
    }
    if (taskbar.rect.isEmpty())
        return std::nullopt;
    return taskbar;
}

bool autoHides()
{
    APPBARDATA data{};
    data.cbSize = sizeof(data);
    return (::SHAppBarMessage(ABM_GETSTATE, &data) & ABS_AUTOHIDE) != 0;
}

} // namespace

std::optional<Taskbar> shellTaskbar()
{
    // The shell's taskbar is its one window of this class; ABM_GETTASKBARPOS reports on it.
    const HWND tray = ::FindWindowW(L"Shell_TrayWnd", nullptr);
    if (!tray || !::IsWindowVisible(tray))
        return std::nullopt;
    std::optional<Taskbar> taskbar = taskbarPlace(tray);
    if (!taskbar)
        return std::nullopt;

    const HMONITOR primary = ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (::MonitorFromWindow(tray, MONITOR_DEFAULTTONEAREST) != primary || !::GetMonitorInfoW(primary, &info))
        return std::nullopt;
    taskbar->monitor = toQRect(info.rcMonitor);
    taskbar->autoHide = autoHides();
    return taskbar;
}
