// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands the desktop a fresh copy of the picture at every change (see WallpaperFiles), so
// a new picture under a path the desktop already shows still appears.

#include "platform/wallpaper/DesktopWallpaper.h"
#include "platform/linux/wallpaper/WallpaperFiles.h"

#include <memory>

class FreshPathWallpaper final : public DesktopWallpaper {
public:
    FreshPathWallpaper(std::unique_ptr<DesktopWallpaper> desktop, WallpaperFiles files = WallpaperFiles());

    bool setWallpaper(const QString &file) override;
    QString name() const override { return m_desktop->name(); }
    bool restoreKeptWallpaper() override { return m_desktop->restoreKeptWallpaper(); }

    const WallpaperFiles &files() const { return m_files; }

private:
    std::unique_ptr<DesktopWallpaper> m_desktop;
    WallpaperFiles m_files;
};
