// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hyprland: hyprpaper, told through hyprctl, shows the picture on every monitor; its own
// config file (hyprpaper.conf) brings it back at the next login.

#include "platform/wallpaper/DesktopWallpaper.h"

class HyprlandWallpaper final : public DesktopWallpaper {
public:
    // configFile: hyprpaper's config (empty: defaultConfigFile()).
    explicit HyprlandWallpaper(QString configFile = {});

    bool setWallpaper(const QString &file) override;
    QString name() const override { return QStringLiteral("hyprland"); }

    // $XDG_CONFIG_HOME/hypr/hyprpaper.conf
    static QString defaultConfigFile();
    static bool available();
    // hyprpaper's config ends a value at a line end and starts a comment at '#'.
    static bool safePath(const QString &path);
    // The config with its preload and wallpaper lines replaced by ones for file, at the end;
    // every other line stays byte for byte.
    static QByteArray updatedConfig(const QByteArray &config, const QString &file);

private:
    // Rewrites the config whole, never one that exists but cannot be read.
    void keepInConfig(const QString &file) const;

    QString m_configFile;
};
