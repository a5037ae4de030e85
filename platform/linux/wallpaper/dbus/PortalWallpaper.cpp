#include "platform/linux/wallpaper/dbus/PortalWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QFile>

const QString PortalWallpaper::Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalWallpaper::Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PortalWallpaper::Interface = QStringLiteral("org.freedesktop.portal.Wallpaper");

PortalWallpaper::PortalWallpaper(QDBusConnection bus) : m_bus(std::move(bus)) {}

bool PortalWallpaper::available(const QDBusConnection &bus)
{
    if (!busServicePresent(bus, Service, true))
        return false;
    // The portal answers for every interface it knows; its version is there only then.
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << Interface << QStringLiteral("version");
    return busCall(bus, call, 5000);
}

bool PortalWallpaper::setWallpaper(const QString &file)
{
    if (!(m_bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
        qCDebug(lcWallpaper) << "portal: the bus cannot pass file descriptors";
        return false;
    }
    QFile picture(file);
    if (!picture.open(QIODevice::ReadOnly)) {
        qCDebug(lcWallpaper) << "portal: cannot open" << file;
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("SetWallpaperFile"));
    // Desktop and lock screen alike, and no confirmation dialog in the middle of a timer tick.
    const QVariantMap options{{QStringLiteral("show-preview"), false}, {QStringLiteral("set-on"), QStringLiteral("both")}};
    call << QString() << QVariant::fromValue(QDBusUnixFileDescriptor(picture.handle())) << options;
    // The portal answers with a request handle at once; the outcome follows as a signal
    // that nobody waits for, as with the desktop call this stands in for.
    return busCall(m_bus, call);
}
