// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/RedetectingWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

// Ranks the candidates once, settles on the first one present, and forwards calls to the back end
// built for it. detectBetter() runs ahead of most changes and may replace that back end through
// switchTo(). The ranking and the first detection use the same environment, so m_kind is in
// m_candidates or is None.
RedetectingWallpaper::RedetectingWallpaper(const Environment &env, DesktopProbe probe, Factory factory)
    : m_candidates(desktopCandidates(env))
    , m_probe(std::move(probe))
    , m_factory(std::move(factory))
{
    switchTo(detectDesktop(env, m_probe));
}

void RedetectingWallpaper::switchTo(DesktopKind kind)
{
    qCDebug(lcWallpaper) << "wallpaper back end:" << desktopKindName(kind);
    m_kind = kind;
    // The new back end is built before the assignment destroys the old one.
    m_desktop = m_factory(kind);
}

// With Kde, X11Root, Portal as candidates and X11Root in use, the rank is 1 and only Kde is
// returned. Rank 0 gives an empty list, so nothing is probed.
QList<DesktopKind> RedetectingWallpaper::better() const
{
    const qsizetype rank = m_candidates.indexOf(m_kind);   // None: -1, every candidate is better
    return rank < 0 ? m_candidates : m_candidates.first(rank);
}

void RedetectingWallpaper::detectBetter()
{
    for (const DesktopKind kind : better()) {
        if (m_probe(kind)) {
            switchTo(kind);
            return;
        }
    }
}

bool RedetectingWallpaper::setWallpaper(const QString &file)
{
    // A handful of bus or schema look-ups, and only while falling back: cheap beside a change.
    detectBetter();
    return m_desktop->setWallpaper(file);
}

QList<Monitor> RedetectingWallpaper::monitors()
{
    detectBetter();
    return m_desktop->monitors();
}

bool RedetectingWallpaper::setWallpaper(const QString &file, PicturePosition position)
{
    detectBetter();
    return m_desktop->setWallpaper(file, position);
}

bool RedetectingWallpaper::setSpannedWallpaper(const QString &file)
{
    detectBetter();
    return m_desktop->setSpannedWallpaper(file);
}
