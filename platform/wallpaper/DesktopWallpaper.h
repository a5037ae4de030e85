// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Make this file the desktop wallpaper and keep that choice": what the engine asks of the desktop.

#include <QString>

class DesktopWallpaper {
public:
    virtual ~DesktopWallpaper() = default;
    // Returns false when the desktop refused; the engine does not report it.
    virtual bool setWallpaper(const QString &file) = 0;
    virtual QString name() const = 0;

    // Called once at program start. Where the desktop itself forgets the wallpaper at
    // logout (a plain X server), shows the last choice again; it changes nothing the user
    // did not already choose. Returns true when it showed something.
    virtual bool restoreKeptWallpaper() { return false; }
};
