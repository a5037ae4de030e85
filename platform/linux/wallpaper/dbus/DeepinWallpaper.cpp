// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/dbus/DeepinWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"
#include "platform/linux/wallpaper/x11/X11Screens.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");

QVariant property(const QDBusConnection &bus, const QString &service, const QString &path,
                  const QString &interface, const QString &name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, Properties, QStringLiteral("Get"));
    call << interface << name;
    QDBusMessage reply;
    if (!busCall(bus, call, 5000, &reply) || reply.arguments().isEmpty())
        return {};
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

} // namespace

const DeepinWallpaper::Services DeepinWallpaper::V23{
    QStringLiteral("org.deepin.dde.Appearance1"), QStringLiteral("/org/deepin/dde/Appearance1"),
    QStringLiteral("org.deepin.dde.Display1"), QStringLiteral("/org/deepin/dde/Display1"),
    QStringLiteral("org.deepin.dde.Display1.Monitor")};
const DeepinWallpaper::Services DeepinWallpaper::V20{
    QStringLiteral("com.deepin.daemon.Appearance"), QStringLiteral("/com/deepin/daemon/Appearance"),
    QStringLiteral("com.deepin.daemon.Display"), QStringLiteral("/com/deepin/daemon/Display"),
    QStringLiteral("com.deepin.daemon.Display.Monitor")};

DeepinWallpaper::DeepinWallpaper(QDBusConnection bus, QString display)
    : m_bus(std::move(bus))
    , m_display(std::move(display))
{
}

bool DeepinWallpaper::available(const QDBusConnection &bus)
{
    return busServicePresent(bus, V23.appearance, true) || busServicePresent(bus, V20.appearance, true);
}

// The names the daemon knows its monitors by ("HDMI-1"), from its display service.
QStringList DeepinWallpaper::monitors(const Services &s) const
{
    QStringList names;
    const QVariant monitors = property(m_bus, s.display, s.displayPath, s.display, QStringLiteral("Monitors"));
    QList<QDBusObjectPath> paths;
    if (monitors.canConvert<QDBusArgument>())
        qvariant_cast<QDBusArgument>(monitors) >> paths;
    else
        paths = qvariant_cast<QList<QDBusObjectPath>>(monitors);
    for (const QDBusObjectPath &path : paths) {
        const QString name = property(m_bus, s.display, path.path(), s.monitorInterface, QStringLiteral("Name")).toString();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    if (names.isEmpty())
        names = X11ConnectedOutputs(m_display);
    return names;
}

bool DeepinWallpaper::setWallpaper(const QString &file)
{
    const Services *services = busServicePresent(m_bus, V23.appearance, true) ? &V23
                              : busServicePresent(m_bus, V20.appearance, true) ? &V20
                                                                              : nullptr;
    if (!services)
        return false;
    const QStringList names = monitors(*services);
    if (names.isEmpty()) {
        qCDebug(lcWallpaper) << "deepin: no monitor found";
        return false;
    }
    bool ok = true;
    for (const QString &monitor : names) {
        QDBusMessage call = QDBusMessage::createMethodCall(services->appearance, services->appearancePath,
                                                           services->appearance,
                                                           QStringLiteral("SetMonitorBackground"));
        call << monitor << file;
        ok = busCall(m_bus, call) && ok;
    }
    return ok;
}
