// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The back end of the session, picked again while it is only a fallback.
//
// The program often starts with the session, before the desktop's own shell owns its bus
// name (plasmashell, xfdesktop, ...). Detection then passes over that desktop and settles on
// a fallback (our root window, the portal), and every later change would paint where
// nothing shows. So while the back end in use is not the session's first choice, every
// change first asks again whether a better one has come; once the first choice is in use,
// detection stops.

#include "platform/linux/wallpaper/DesktopDetect.h"
#include "platform/wallpaper/DesktopWallpaper.h"

#include <functional>
#include <memory>

class RedetectingWallpaper final : public DesktopWallpaper {
public:
    using Factory = std::function<std::unique_ptr<DesktopWallpaper>(DesktopKind)>;

    // Detects at once; the probe and the factory are asked again only while falling back.
    RedetectingWallpaper(const Environment &env, DesktopProbe probe, Factory factory);

    bool setWallpaper(const QString &file) override;
    QString name() const override { return m_desktop->name(); }
    bool restoreKeptWallpaper() override { return m_desktop->restoreKeptWallpaper(); }

    // The engine asks for the monitors first at a change: a better back end is looked for
    // then, so the names it hands back with the pictures are the new back end's own.
    // Pictures for monitors go to the back end that named them, without a new look.
    QList<Monitor> monitors() override;
    bool placesPicture(PicturePosition position) const override { return m_desktop->placesPicture(position); }
    bool setWallpaper(const QString &file, PicturePosition position) override;
    bool setsEachMonitor() const override { return m_desktop->setsEachMonitor(); }
    bool setMonitorWallpapers(const QList<MonitorWallpaper> &wallpapers, PicturePosition position) override
    {
        return m_desktop->setMonitorWallpapers(wallpapers, position);
    }
    bool setSpannedWallpaper(const QString &file) override;

    DesktopKind kind() const { return m_kind; }

private:
    void switchTo(DesktopKind kind);
    // Candidates ranked above the one in use; empty once the best is in use.
    QList<DesktopKind> better() const;
    void detectBetter();

    QList<DesktopKind> m_candidates;
    DesktopProbe m_probe;
    Factory m_factory;
    DesktopKind m_kind = DesktopKind::None;
    std::unique_ptr<DesktopWallpaper> m_desktop;
};
