// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/x11/X11KeptWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

X11KeptWallpaper::X11KeptWallpaper(QString display, WallpaperFiles files)
    : m_display(display)
    , m_root(std::move(display))
    , m_files(std::move(files))
{
}

bool X11KeptWallpaper::setWallpaper(const QString &file)
{
    const QString copy = m_files.prepare(file);
    if (copy.isEmpty())
        return m_root.setWallpaper(file); // shown, though not kept for the next login
    if (!m_root.setWallpaper(copy)) {
        m_files.discard(copy);
        return false;
    }
    m_files.commit(copy);
    return true;
}

bool X11KeptWallpaper::restoreKeptWallpaper()
{
    // Someone (a desktop, a setter run from the session script, this program before a
    // restart) already gave the root a picture: that one stays.
    if (X11RootWallpaper::rootPixmap(m_display) != 0)
        return false;
    const QString kept = m_files.kept();
    if (kept.isEmpty())
        return false;
    qCDebug(lcWallpaper) << "showing the kept wallpaper" << kept << "again";
    return m_root.setWallpaper(kept);
}
