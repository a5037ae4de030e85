// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/ShellMonitorWallpaper.h"

namespace {

// Drives the shell's per-monitor wallpaper through one IDesktopWallpaper pointer, which the
// constructor requests once COM is usable. If either step fails, m_shell stays null: screens()
// then returns an empty list and both setters return false. The ids from screens() are what
// setWallpaper takes, while setPosition applies to all monitors together.
DESKTOP_WALLPAPER_POSITION shellPosition(PicturePosition position)
{
    switch (position) {
    // Fill leaves the switch and shares the last return with values outside the enumerators.
    case PicturePosition::Fill:
        break;
    case PicturePosition::Fit:
        return DWPOS_FIT;
    case PicturePosition::Stretch:
        return DWPOS_STRETCH;
    case PicturePosition::Center:
        return DWPOS_CENTER;
    case PicturePosition::Tile:
        return DWPOS_TILE;
    }
    return DWPOS_FILL;
}

} // namespace

ShellMonitorWallpaper::ShellMonitorWallpaper()
{
    if (!m_apartment.usable())
        return;
    IDesktopWallpaper *shell = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_DesktopWallpaper, nullptr, CLSCTX_ALL, IID_IDesktopWallpaper,
                                     reinterpret_cast<void **>(&shell))))
        m_shell.reset(shell);
}

QList<ShellMonitorWallpaper::Screen> ShellMonitorWallpaper::screens() const
{
    QList<Screen> screens;
    UINT count = 0;
    if (!m_shell || FAILED(m_shell->GetMonitorDevicePathCount(&count)))
        return screens;
    for (UINT i = 0; i < count; ++i) {
        wchar_t *rawId = nullptr;
        if (FAILED(m_shell->GetMonitorDevicePathAt(i, &rawId)) || !rawId)
            continue;
        // The string was allocated by the shell and is the caller's to free; owning it here covers
        // the skipped monitors too.
        const win::UniqueCoString id(rawId);
        RECT r{};
        // A monitor no longer attached answers S_FALSE or an error, and an empty rectangle.
        if (m_shell->GetMonitorRECT(id.get(), &r) != S_OK)
            continue;
        // The right and bottom edges of a RECT are exclusive, so left 1920 and right 3840 give a
        // width of 1920.
        const QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (!rect.isEmpty())
            screens.append(Screen{win::fromWide(id.get()), rect});
    }
    return screens;
}

bool ShellMonitorWallpaper::setPosition(PicturePosition position)
{
    return m_shell && SUCCEEDED(m_shell->SetPosition(shellPosition(position)));
}

bool ShellMonitorWallpaper::setWallpaper(const QString &monitorId, const QString &file)
{
    return m_shell && SUCCEEDED(m_shell->SetWallpaper(win::wide(monitorId), win::wide(file)));
}
