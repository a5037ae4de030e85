// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hyprland: hyprpaper, told through hyprctl, shows the picture on every monitor; its own
// config file (hyprpaper.conf) brings it back at the next login. Each monitor can have a
// picture of its own; hyprpaper covers the monitor with it, or contains or tiles it.

#include "platform/wallpaper/DesktopWallpaper.h"

class HyprlandWallpaper final : public DesktopWallpaper {
public:
    // configFile: hyprpaper's config (empty: defaultConfigFile()).
    explicit HyprlandWallpaper(QString configFile = {});

    bool setWallpaper(const QString &file) override;
    QString name() const override { return QStringLiteral("hyprland"); }

    // "hyprctl monitors -j": each monitor's mode size, placed at its layout place times its
    // scale.
    QList<Monitor> monitors() override;
    // Fill (cover), Fit ("contain:") and Tile ("tile:").
    bool placesPicture(PicturePosition position) const override;
    bool setWallpaper(const QString &file, PicturePosition position) override;
    bool setsEachMonitor() const override { return true; }
    bool setMonitorWallpapers(const QList<MonitorWallpaper> &wallpapers, PicturePosition position) override;

    static QList<Monitor> monitorsFromJson(const QByteArray &json);

    // $XDG_CONFIG_HOME/hypr/hyprpaper.conf
    static QString defaultConfigFile();
    static bool available();
    // hyprpaper's config ends a value at a line end and starts a comment at '#'.
    static bool safePath(const QString &path);
    // The config with its preload and wallpaper lines replaced by ones for file, at the end;
    // every other line stays byte for byte.
    static QByteArray updatedConfig(const QByteArray &config, const QString &file);
    // The same with a preload line for each file and a wallpaper line for each value
    // ("MONITOR,[mode:]PATH").
    static QByteArray updatedConfig(const QByteArray &config, const QStringList &preloads,
                                    const QStringList &wallpapers);

private:
    // Preloads the files and sets the wallpaper values (every path checked first), then
    // keeps them in the config.
    bool show(const QStringList &files, const QStringList &wallpapers);
    // Rewrites the config whole, never one that exists but cannot be read.
    void keepInConfig(const QStringList &preloads, const QStringList &wallpapers) const;

    QString m_configFile;
};
