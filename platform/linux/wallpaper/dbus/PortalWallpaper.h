#pragma once
// The desktop portal's Wallpaper interface: for sessions none of the other back ends knows,
// where the portal's desktop part implements it. The portal's back end keeps the choice.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <QDBusConnection>

class TPortalWallpaper final : public TDesktopWallpaper {
public:
    explicit TPortalWallpaper(QDBusConnection bus = QDBusConnection::sessionBus());

    bool SetWallpaper(const QString &file) override;
    QString Name() const override { return QStringLiteral("portal"); }

    // Whether a portal is there and offers the Wallpaper interface.
    static bool Available(const QDBusConnection &bus);

    static const QString Service;
    static const QString Path;
    static const QString Interface;

private:
    QDBusConnection FBus;
};
