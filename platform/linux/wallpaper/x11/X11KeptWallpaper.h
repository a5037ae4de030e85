#pragma once
// Plain X11 with memory: the X server forgets the root's picture at logout, so the last
// picture shown is kept in a copy of ours, and shown again when the program starts on a
// root that has no picture yet.

#include "platform/wallpaper/DesktopWallpaper.h"
#include "platform/linux/wallpaper/WallpaperFiles.h"
#include "platform/linux/wallpaper/x11/X11RootWallpaper.h"

class TX11KeptWallpaper final : public TDesktopWallpaper {
public:
    // An empty display means $DISPLAY.
    explicit TX11KeptWallpaper(QString display = {}, TWallpaperFiles files = TWallpaperFiles());

    bool SetWallpaper(const QString &file) override;
    QString Name() const override { return FRoot.Name(); }
    // Shows the kept copy again when the root has no _XROOTPMAP_ID yet.
    bool RestoreKeptWallpaper() override;

private:
    QString FDisplay;
    TX11RootWallpaper FRoot;
    TWallpaperFiles FFiles;
};
