// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// sway and other compositors that speak its IPC: "swaymsg output * bg PATH fill" shows the
// picture at once; a file of ours, which the user's sway config includes, brings it back
// at the next login (sway itself forgets what swaymsg changed). Each output can have a
// picture of its own, placed with any of sway's modes (fill, fit, stretch, center, tile).

#include "platform/wallpaper/DesktopWallpaper.h"

#include <utility>

class SwayWallpaper final : public DesktopWallpaper {
public:
    // socket: the compositor's IPC socket (empty: $SWAYSOCK); includeFile: the file to keep
    // the choice in (empty: defaultIncludeFile()).
    explicit SwayWallpaper(QString socket = {}, QString includeFile = {});

    bool setWallpaper(const QString &file) override;
    QString name() const override { return QStringLiteral("sway"); }

    // The active outputs: their modes' size, and their place in the layout times their scale.
    QList<Monitor> monitors() override;
    bool placesPicture(PicturePosition) const override { return true; }
    bool setWallpaper(const QString &file, PicturePosition position) override;
    bool setsEachMonitor() const override { return true; }
    // "output NAME bg FILE MODE" for each; the include file then has one line per output.
    bool setMonitorWallpapers(const QList<MonitorWallpaper> &wallpapers, PicturePosition position) override;

    // The monitors in the answer of "swaymsg -r -t get_outputs".
    static QList<Monitor> monitorsFromOutputs(const QByteArray &json);

    // $XDG_CONFIG_HOME/LumivaWallpaper/sway-wallpaper.conf
    static QString defaultIncludeFile();
    // swaymsg is there and the socket exists.
    static bool available(const QString &socket = {});
    // sway reads a picture path through its own command parser and then through wordexp,
    // which would expand "$(...)" or split at a space: only paths of characters that mean
    // nothing to either are handed over.
    static bool safePath(const QString &path);

private:
    // Every path and output name is checked before the first is handed over, so a refused
    // change changes nothing.
    bool show(const QList<std::pair<QString, QString>> &backgrounds, const QString &mode);

    QString m_socket;
    QString m_includeFile;
};
