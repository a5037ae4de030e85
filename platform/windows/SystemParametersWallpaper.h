// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Windows desktop: SystemParametersInfoW(SPI_SETDESKWALLPAPER), stored in the user's
// profile and announced to running programs, placed by the profile's WallpaperStyle and
// TileWallpaper; where the shell has IDesktopWallpaper (not Wine), a picture per monitor.

#include "platform/wallpaper/DesktopWallpaper.h"

class SystemParametersWallpaper final : public DesktopWallpaper {
public:
    bool setWallpaper(const QString &file) override;
    QString name() const override { return QStringLiteral("Windows"); }

    // Named by the shell's monitor IDs where it has IDesktopWallpaper, else by device names.
    QList<Monitor> monitors() override;
    bool placesPicture(PicturePosition) const override { return true; }
    bool setWallpaper(const QString &file, PicturePosition position) override;
    bool setsEachMonitor() const override;
    bool setMonitorWallpapers(const QList<MonitorWallpaper> &wallpapers, PicturePosition position) override;
    bool setSpannedWallpaper(const QString &file) override;

    // The wallpaper file the system has now (SPI_GETDESKWALLPAPER); empty when none.
    static QString currentWallpaper();
};
