// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/FreshPathWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

FreshPathWallpaper::FreshPathWallpaper(std::unique_ptr<DesktopWallpaper> desktop, WallpaperFiles files)
    : m_desktop(std::move(desktop))
    , m_files(std::move(files))
{
}

bool FreshPathWallpaper::setWallpaper(const QString &file)
{
    const QString copy = m_files.prepare(file);
    if (copy.isEmpty()) {
        // No room for a copy: the original path is better than no change at all.
        qCDebug(lcWallpaper) << "no copy of" << file << "- handing the original";
        return m_desktop->setWallpaper(file);
    }
    if (!m_desktop->setWallpaper(copy)) {
        m_files.discard(copy);
        return false;
    }
    m_files.commit(copy);
    return true;
}
