#pragma once
// LXDE: pcmanfm draws the desktop; "pcmanfm --set-wallpaper" hands the picture to the
// running instance, which keeps it in its profile's desktop-items file.

#include "platform/wallpaper/DesktopWallpaper.h"

class TLxdeWallpaper final : public TDesktopWallpaper {
public:
    bool SetWallpaper(const QString &file) override;
    QString Name() const override { return QStringLiteral("lxde"); }

    // pcmanfm is installed and an instance of it runs for this display. Without one,
    // "pcmanfm --set-wallpaper" would become that instance itself and never return.
    static bool Available();
    // The arguments for pcmanfm: one argument per option, the path inside its option so
    // that no path can read as another option.
    static QStringList Arguments(const QString &file);
};
