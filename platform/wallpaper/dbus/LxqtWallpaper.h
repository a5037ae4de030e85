#pragma once
// LXQt: pcmanfm-qt draws the desktop and takes a new wallpaper over the session bus; it
// keeps it in its profile's settings.conf.

#include "wallpaper/DesktopWallpaper.h"

#include <QDBusConnection>

class TLxqtWallpaper final : public TDesktopWallpaper {
public:
    // configHome: where pcmanfm-qt's settings live (empty: $XDG_CONFIG_HOME).
    explicit TLxqtWallpaper(QDBusConnection bus = QDBusConnection::sessionBus(), QString configHome = {});

    bool SetWallpaper(const QString &file) override;
    QString Name() const override { return QStringLiteral("lxqt"); }

    static const QString Service;

private:
    QString ProfileSettings() const;

    QDBusConnection FBus;
    QString FConfigHome;
};
