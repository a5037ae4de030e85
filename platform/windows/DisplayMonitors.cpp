// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/DisplayMonitors.h"

#include "platform/windows/WinHandle.h"

namespace {

// A thread that is not per-monitor DPI aware sees monitors scaled to 96 dpi; a picture must
// fit the real pixels. Qt makes its GUI thread aware already: this holds for any caller.
class PerMonitorDpiAwareness {
public:
    PerMonitorDpiAwareness()
        : m_previous(::SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
    {
        // Windows 10 before 1703 knows only the first version.
        if (!m_previous)
            m_previous = ::SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    }
    ~PerMonitorDpiAwareness()
    {
        if (m_previous)
            ::SetThreadDpiAwarenessContext(m_previous);
    }
    PerMonitorDpiAwareness(const PerMonitorDpiAwareness &) = delete;
    PerMonitorDpiAwareness &operator=(const PerMonitorDpiAwareness &) = delete;

private:
    DPI_AWARENESS_CONTEXT m_previous;
};

BOOL CALLBACK addMonitor(HMONITOR handle, HDC, LPRECT, LPARAM list)
{
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfoW(handle, &info))
        return TRUE;
    const RECT &r = info.rcMonitor;
    reinterpret_cast<QList<Monitor> *>(list)->append(
        Monitor{win::fromWide(info.szDevice), QRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    return TRUE;
}

} // namespace

QList<Monitor> displayMonitors()
{
    const PerMonitorDpiAwareness aware;
    QList<Monitor> monitors;
    if (!::EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&monitors)))
        return {};
    return monitors;
}
