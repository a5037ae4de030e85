#pragma once
// XFCE: xfdesktop draws what xfconf's channel "xfce4-desktop" names, one picture per
// monitor and workspace; xfconfd keeps the channel across logins.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <QDBusConnection>

class TXfceWallpaper final : public TDesktopWallpaper {
public:
    // display: the X display whose monitors and workspaces get properties when the channel
    // has none yet (empty: $DISPLAY).
    explicit TXfceWallpaper(QDBusConnection bus = QDBusConnection::sessionBus(), QString display = {});

    bool SetWallpaper(const QString &file) override;
    QString Name() const override { return QStringLiteral("xfce"); }

    static const QString Service;

private:
    // The last-image properties to write; empty when xfconfd did not answer.
    QStringList Targets(bool *answered) const;

    QDBusConnection FBus;
    QString FDisplay;
};
