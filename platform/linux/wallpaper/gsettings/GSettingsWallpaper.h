// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Desktops that keep their wallpaper in GSettings (stored by dconf): the GNOME family,
// MATE (and UKUI 3), Cinnamon.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <functional>
#include <optional>

class GSettingsWallpaper final : public DesktopWallpaper {
public:
    enum class Flavour {
        Gnome,    // org.gnome.desktop.background picture-uri and picture-uri-dark, as URIs
        Mate,     // org.mate.background picture-filename, a plain path
        Cinnamon, // org.cinnamon.desktop.background picture-uri
    };

    explicit GSettingsWallpaper(Flavour flavour);

    // The picture with the placement the user chose (see m_placementBeforeSpanning).
    bool setWallpaper(const QString &file) override;
    QString name() const override;

    // The X screen's monitors; GNOME's from Mutter when it answers (see MutterMonitors).
    QList<Monitor> monitors() override;
    // picture-options: zoom, scaled (on the desktop's own colour), stretched, centered,
    // wallpaper; spanned for a composed picture.
    bool placesPicture(PicturePosition) const override;
    bool setWallpaper(const QString &file, PicturePosition position) override;
    bool setSpannedWallpaper(const QString &file) override;

    // Whether the flavour's schema and picture key are installed. GIO aborts the whole
    // program on a schema or key it does not know, so this comes before every use.
    static bool available(Flavour flavour);

private:
    // Shows the file with picture-options as placement makes it of the current value;
    // needsPlacement: refused where the schema has no picture-options.
    bool show(const QString &file, const std::function<QString(const QString &)> &placement,
              bool needsPlacement = false);

    Flavour m_flavour;
    // picture-options from before this object first switched it to "spanned", while it
    // still spans; a plain picture puts it back. A "spanned" the user chose stays.
    std::optional<QString> m_placementBeforeSpanning;
};
