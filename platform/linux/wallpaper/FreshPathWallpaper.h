#pragma once
// Hands the desktop a fresh copy of the picture at every change (see TWallpaperFiles), so
// a new picture under a path the desktop already shows still appears.

#include "platform/wallpaper/DesktopWallpaper.h"
#include "platform/linux/wallpaper/WallpaperFiles.h"

#include <memory>

class TFreshPathWallpaper final : public TDesktopWallpaper {
public:
    TFreshPathWallpaper(std::unique_ptr<TDesktopWallpaper> desktop, TWallpaperFiles files = TWallpaperFiles());

    bool SetWallpaper(const QString &file) override;
    QString Name() const override { return FDesktop->Name(); }
    bool RestoreKeptWallpaper() override { return FDesktop->RestoreKeptWallpaper(); }

    const TWallpaperFiles &Files() const { return FFiles; }

private:
    std::unique_ptr<TDesktopWallpaper> FDesktop;
    TWallpaperFiles FFiles;
};
