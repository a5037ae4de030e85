// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// sway and other compositors that speak its IPC: "swaymsg output * bg PATH fill" shows the
// picture at once; a file of ours, which the user's sway config includes, brings it back
// at the next login (sway itself forgets what swaymsg changed).

#include "platform/wallpaper/DesktopWallpaper.h"

class SwayWallpaper final : public DesktopWallpaper {
public:
    // socket: the compositor's IPC socket (empty: $SWAYSOCK); includeFile: the file to keep
    // the choice in (empty: defaultIncludeFile()).
    explicit SwayWallpaper(QString socket = {}, QString includeFile = {});

    bool setWallpaper(const QString &file) override;
    QString name() const override { return QStringLiteral("sway"); }

    // $XDG_CONFIG_HOME/LumivaWallpaper/sway-wallpaper.conf
    static QString defaultIncludeFile();
    // swaymsg is there and the socket exists.
    static bool available(const QString &socket = {});
    // sway reads a picture path through its own command parser and then through wordexp,
    // which would expand "$(...)" or split at a space: only paths of characters that mean
    // nothing to either are handed over.
    static bool safePath(const QString &path);

private:
    QString m_socket;
    QString m_includeFile;
};
