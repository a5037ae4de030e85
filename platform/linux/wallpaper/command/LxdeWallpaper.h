// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LXDE: pcmanfm draws the desktop; "pcmanfm --set-wallpaper" hands the picture to the
// running instance, which keeps it in its profile's desktop-items file.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <optional>

class LxdeWallpaper final : public DesktopWallpaper {
public:
    // The picture in the mode pcmanfm has (see m_modeBeforeSpanning).
    bool setWallpaper(const QString &file) override;
    QString name() const override { return QStringLiteral("lxde"); }

    // The X screen's monitors; --wallpaper-mode crop, fit, stretch, center, tile, and
    // "screen" for a composed picture (stretched over the whole X screen, whose size it has).
    QList<Monitor> monitors() override;
    bool placesPicture(PicturePosition) const override { return true; }
    bool setWallpaper(const QString &file, PicturePosition position) override;
    bool setSpannedWallpaper(const QString &file) override;

    // pcmanfm is installed and an instance of it runs for this display. Without one,
    // "pcmanfm --set-wallpaper" would become that instance itself and never return.
    static bool available();
    // The arguments for pcmanfm: one argument per option, the path inside its option so
    // that no path can read as another option; no mode keeps pcmanfm's.
    static QStringList arguments(const QString &file, const QString &mode = {});

private:
    bool show(const QString &file, const QString &mode);

    // The mode from before this object first switched pcmanfm to "screen", while it still
    // spans; a plain picture puts it back.
    std::optional<QString> m_modeBeforeSpanning;
};
