// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LXDE: pcmanfm draws the desktop; "pcmanfm --set-wallpaper" hands the picture to the
// running instance, which keeps it in its profile's desktop-items file.

#include "platform/wallpaper/DesktopWallpaper.h"

class LxdeWallpaper final : public DesktopWallpaper {
public:
    bool setWallpaper(const QString &file) override;
    QString name() const override { return QStringLiteral("lxde"); }

    // pcmanfm is installed and an instance of it runs for this display. Without one,
    // "pcmanfm --set-wallpaper" would become that instance itself and never return.
    static bool available();
    // The arguments for pcmanfm: one argument per option, the path inside its option so
    // that no path can read as another option.
    static QStringList arguments(const QString &file);
};
