// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shell's own wallpaper per monitor (IDesktopWallpaper, Windows 8 and later): a picture
// for each monitor by its monitor ID, and one placement for all of them. Wine and systems
// without it leave the object unavailable.

#include "platform/wallpaper/DesktopWallpaper.h"
#include "platform/windows/WinHandle.h"

#include <QList>
#include <QRect>
#include <QString>

#include <shobjidl.h>

class ShellMonitorWallpaper {
public:
    // A monitor the shell shows a wallpaper on: its monitor ID (a device path) and rectangle.
    struct Screen {
        QString id;
        QRect rect;
    };

    // Asks the shell for the object on the calling thread; the object lives as long as this.
    ShellMonitorWallpaper();
    bool isAvailable() const { return m_shell != nullptr; }

    // The monitors attached now (the shell also keeps IDs of monitors once attached).
    QList<Screen> screens() const;
    bool setPosition(PicturePosition position);
    bool setWallpaper(const QString &monitorId, const QString &file);

private:
    win::ComApartment m_apartment; // before m_shell: it outlives the pointer
    win::UniqueCom<IDesktopWallpaper> m_shell;
};
