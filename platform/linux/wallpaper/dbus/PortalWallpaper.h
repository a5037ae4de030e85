#pragma once
// The desktop portal's Wallpaper interface: for sessions none of the other back ends knows,
// where the portal's desktop part implements it. The portal's back end keeps the choice.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <QDBusConnection>

class PortalWallpaper final : public DesktopWallpaper {
public:
    explicit PortalWallpaper(QDBusConnection bus = QDBusConnection::sessionBus());

    bool setWallpaper(const QString &file) override;
    QString name() const override { return QStringLiteral("portal"); }

    // Whether a portal is there and offers the Wallpaper interface.
    static bool available(const QDBusConnection &bus);

    static const QString Service;
    static const QString Path;
    static const QString Interface;

private:
    QDBusConnection m_bus;
};
