// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/SystemParametersWallpaper.h"

#include "platform/windows/DisplayMonitors.h"
#include "platform/windows/ShellMonitorWallpaper.h"
#include "platform/windows/WinHandle.h"

#include <QDir>
#include <QFileInfo>

#include <cwchar>

namespace {

// The wide call takes any path, also one outside the ANSI code page; the system wants a full
// path with its own separators.
QString systemPath(const QString &file)
{
    return QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

// The placement SPI_SETDESKWALLPAPER reads from the user's profile when it shows the picture.
struct WallpaperStyle {
    const wchar_t *style;
    const wchar_t *tile;
};

WallpaperStyle styleFor(PicturePosition position)
{
    switch (position) {
    case PicturePosition::Fill:
        break;
    case PicturePosition::Fit:
        return {L"6", L"0"};
    case PicturePosition::Stretch:
        return {L"2", L"0"};
    case PicturePosition::Center:
        return {L"0", L"0"};
    case PicturePosition::Tile:
        return {L"0", L"1"};
    }
    return {L"10", L"0"};
}

// One picture across all monitors (Windows 7 and later).
constexpr WallpaperStyle spanStyle{L"22", L"0"};

bool writeDesktopValue(const wchar_t *name, const wchar_t *value)
{
    const DWORD bytes = DWORD((std::wcslen(value) + 1) * sizeof(wchar_t));
    return ::RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", name, REG_SZ, value, bytes) ==
           ERROR_SUCCESS;
}

bool writeStyle(WallpaperStyle style)
{
    const bool styled = writeDesktopValue(L"WallpaperStyle", style.style);
    return writeDesktopValue(L"TileWallpaper", style.tile) && styled;
}

// The shell's ID for a monitor monitors() listed: its name when the shell named it, else the
// shell's monitor at the same place (the list may be from before a rearrangement).
QString shellId(const Monitor &monitor, const QList<ShellMonitorWallpaper::Screen> &screens)
{
    for (const auto &screen : screens) {
        if (screen.id == monitor.name)
            return screen.id;
    }
    for (const auto &screen : screens) {
        if (screen.rect == monitor.geometry)
            return screen.id;
    }
    return {};
}

} // namespace

bool SystemParametersWallpaper::setWallpaper(const QString &file)
{
    QString path = systemPath(file);
    return ::SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, path.data(),
                                   SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) != FALSE;
}

QList<Monitor> SystemParametersWallpaper::monitors()
{
    QList<Monitor> monitors = displayMonitors();
    const ShellMonitorWallpaper shell;
    if (!shell.isAvailable())
        return monitors;
    const auto screens = shell.screens();
    for (Monitor &monitor : monitors) {
        for (const auto &screen : screens) {
            if (screen.rect == monitor.geometry) {
                monitor.name = screen.id;
                break;
            }
        }
    }
    return monitors;
}

bool SystemParametersWallpaper::setWallpaper(const QString &file, PicturePosition position)
{
    const bool styled = writeStyle(styleFor(position));
    return setWallpaper(file) && styled;
}

bool SystemParametersWallpaper::setsEachMonitor() const
{
    return ShellMonitorWallpaper().isAvailable();
}

bool SystemParametersWallpaper::setMonitorWallpapers(const QList<MonitorWallpaper> &wallpapers,
                                                     PicturePosition position)
{
    ShellMonitorWallpaper shell;
    if (!shell.isAvailable())
        return false;
    // The placement first: each SetWallpaper shows its picture at once.
    bool all = shell.setPosition(position);
    const auto screens = shell.screens();
    for (const MonitorWallpaper &wallpaper : wallpapers) {
        const QString id = shellId(wallpaper.monitor, screens);
        all = !id.isEmpty() && shell.setWallpaper(id, systemPath(wallpaper.file)) && all;
    }
    return all;
}

bool SystemParametersWallpaper::setSpannedWallpaper(const QString &file)
{
    const bool styled = writeStyle(spanStyle);
    return setWallpaper(file) && styled;
}

QString SystemParametersWallpaper::currentWallpaper()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    if (!::SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, buffer, 0))
        return {};
    return win::fromWide(buffer);
}
