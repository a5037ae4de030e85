#pragma once
// Hyprland: hyprpaper, told through hyprctl, shows the picture on every monitor; its own
// config file (hyprpaper.conf) brings it back at the next login.

#include "wallpaper/DesktopWallpaper.h"

class THyprlandWallpaper final : public TDesktopWallpaper {
public:
    // configFile: hyprpaper's config (empty: DefaultConfigFile()).
    explicit THyprlandWallpaper(QString configFile = {});

    bool SetWallpaper(const QString &file) override;
    QString Name() const override { return QStringLiteral("hyprland"); }

    // $XDG_CONFIG_HOME/hypr/hyprpaper.conf
    static QString DefaultConfigFile();
    static bool Available();
    // hyprpaper's config ends a value at a line end and starts a comment at '#'.
    static bool SafePath(const QString &path);
    // The config with its preload and wallpaper lines replaced by ones for file, at the end;
    // every other line stays byte for byte.
    static QByteArray UpdatedConfig(const QByteArray &config, const QString &file);

private:
    // Rewrites the config whole, never one that exists but cannot be read.
    void KeepInConfig(const QString &file) const;

    QString FConfigFile;
};
