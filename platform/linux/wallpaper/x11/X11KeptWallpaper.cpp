// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/x11/X11KeptWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

#include <QImageReader>

X11KeptWallpaper::X11KeptWallpaper(QString display, WallpaperFiles files)
    : m_display(display)
    , m_root(std::move(display))
    , m_files(std::move(files))
{
}

bool X11KeptWallpaper::setWallpaper(const QString &file)
{
    return keep(file, false);
}

bool X11KeptWallpaper::setSpannedWallpaper(const QString &file)
{
    return keep(file, true);
}

bool X11KeptWallpaper::keep(const QString &file, bool spanned)
{
    const auto show = [this, spanned](const QString &picture) {
        return spanned ? m_root.setSpannedWallpaper(picture) : m_root.setWallpaper(picture);
    };
    const QString copy = m_files.prepare(file);
    if (copy.isEmpty())
        return show(file); // shown, though not kept for the next login
    if (!show(copy)) {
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
    // No mark tells a composed picture from another: one of exactly the bounding box shows
    // as it is, which for any picture of that size is what filling a screen of that size
    // would show, and on a larger root keeps each monitor on its own part.
    const QList<Monitor> monitors = m_root.monitors();
    QRect box;
    for (const Monitor &m : monitors)
        box |= m.geometry;
    if (!monitors.isEmpty() && QImageReader(kept).size() == box.size())
        return m_root.setSpannedWallpaper(kept);
    return m_root.setWallpaper(kept);
}
