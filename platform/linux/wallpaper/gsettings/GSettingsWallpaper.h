// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Desktops that keep their wallpaper in GSettings (stored by dconf): the GNOME family,
// MATE (and UKUI 3), Cinnamon.

#include "platform/wallpaper/DesktopWallpaper.h"

class GSettingsWallpaper final : public DesktopWallpaper {
public:
    enum class Flavour {
        Gnome,    // org.gnome.desktop.background picture-uri and picture-uri-dark, as URIs
        Mate,     // org.mate.background picture-filename, a plain path
        Cinnamon, // org.cinnamon.desktop.background picture-uri
    };

    explicit GSettingsWallpaper(Flavour flavour);

    bool setWallpaper(const QString &file) override;
    QString name() const override;

    // Whether the flavour's schema and picture key are installed. GIO aborts the whole
    // program on a schema or key it does not know, so this comes before every use.
    static bool available(Flavour flavour);

private:
    Flavour m_flavour;
};
