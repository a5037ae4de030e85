// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands the desktop a fresh copy of the picture at every change (see WallpaperFiles), so
// a new picture under a path the desktop already shows still appears. Where the desktop
// answers later (the portal asking the user), the copy it shows stays until that answer.

#include "platform/wallpaper/DesktopWallpaper.h"
#include "platform/linux/wallpaper/WallpaperFiles.h"

#include <functional>
#include <memory>

class FreshPathWallpaper final : public DesktopWallpaper {
public:
    FreshPathWallpaper(std::unique_ptr<DesktopWallpaper> desktop, WallpaperFiles files = WallpaperFiles());
    ~FreshPathWallpaper() override;
    FreshPathWallpaper(const FreshPathWallpaper &) = delete;
    FreshPathWallpaper &operator=(const FreshPathWallpaper &) = delete;

    bool setWallpaper(const QString &file) override;
    QString name() const override { return m_desktop->name(); }
    bool restoreKeptWallpaper() override { return m_desktop->restoreKeptWallpaper(); }

    QList<Monitor> monitors() override { return m_desktop->monitors(); }
    bool placesPicture(PicturePosition position) const override { return m_desktop->placesPicture(position); }
    bool setWallpaper(const QString &file, PicturePosition position) override;
    bool setsEachMonitor() const override { return m_desktop->setsEachMonitor(); }
    bool setMonitorWallpapers(const QList<MonitorWallpaper> &wallpapers, PicturePosition position) override;
    bool setSpannedWallpaper(const QString &file) override;

    const WallpaperFiles &files() const { return m_files; }

private:
    // Copies every file, hands the copies to show, and keeps exactly those once the desktop
    // took them. Where a copy cannot be made, the originals go instead.
    bool handOver(const QStringList &files, const std::function<bool(const QStringList &)> &show);
    void lateAnswer(const QString &file, bool shown);

    std::unique_ptr<DesktopWallpaper> m_desktop;
    WallpaperFiles m_files;
    QStringList m_unanswered;   // handed, the desktop's answer still to come: they stay
};
