// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plain X11 with memory: the X server forgets the root's picture at logout, so the last
// picture shown is kept in a copy of ours, and shown again when the program starts on a
// root that has no picture yet.

#include "platform/wallpaper/DesktopWallpaper.h"
#include "platform/linux/wallpaper/WallpaperFiles.h"
#include "platform/linux/wallpaper/x11/X11RootWallpaper.h"

class X11KeptWallpaper final : public DesktopWallpaper {
public:
    // An empty display means $DISPLAY.
    explicit X11KeptWallpaper(QString display = {}, WallpaperFiles files = WallpaperFiles());

    bool setWallpaper(const QString &file) override;
    QString name() const override { return m_root.name(); }
    // Shows the kept copy again when the root has no _XROOTPMAP_ID yet: as it is when it
    // is exactly the monitors' bounding box (a composed picture), else filling the screen.
    bool restoreKeptWallpaper() override;

    QList<Monitor> monitors() override { return m_root.monitors(); }
    bool setSpannedWallpaper(const QString &file) override;

private:
    bool keep(const QString &file, bool spanned);

    QString m_display;
    X11RootWallpaper m_root;
    WallpaperFiles m_files;
};
