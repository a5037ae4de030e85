#include "platform/linux/wallpaper/dbus/DeepinWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"
#include "platform/linux/wallpaper/x11/X11Screens.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");

QVariant Property(const QDBusConnection &bus, const QString &service, const QString &path,
                  const QString &interface, const QString &name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, Properties, QStringLiteral("Get"));
    call << interface << name;
    QDBusMessage reply;
    if (!BusCall(bus, call, 5000, &reply) || reply.arguments().isEmpty())
        return {};
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

} // namespace

const TDeepinWallpaper::TServices TDeepinWallpaper::V23{
    QStringLiteral("org.deepin.dde.Appearance1"), QStringLiteral("/org/deepin/dde/Appearance1"),
    QStringLiteral("org.deepin.dde.Display1"), QStringLiteral("/org/deepin/dde/Display1"),
    QStringLiteral("org.deepin.dde.Display1.Monitor")};
const TDeepinWallpaper::TServices TDeepinWallpaper::V20{
    QStringLiteral("com.deepin.daemon.Appearance"), QStringLiteral("/com/deepin/daemon/Appearance"),
    QStringLiteral("com.deepin.daemon.Display"), QStringLiteral("/com/deepin/daemon/Display"),
    QStringLiteral("com.deepin.daemon.Display.Monitor")};

TDeepinWallpaper::TDeepinWallpaper(QDBusConnection bus, QString display)
    : FBus(std::move(bus))
    , FDisplay(std::move(display))
{
}

bool TDeepinWallpaper::Available(const QDBusConnection &bus)
{
    return BusServicePresent(bus, V23.appearance, true) || BusServicePresent(bus, V20.appearance, true);
}

// The names the daemon knows its monitors by ("HDMI-1"), from its display service.
QStringList TDeepinWallpaper::Monitors(const TServices &s) const
{
    QStringList names;
    const QVariant monitors = Property(FBus, s.display, s.displayPath, s.display, QStringLiteral("Monitors"));
    QList<QDBusObjectPath> paths;
    if (monitors.canConvert<QDBusArgument>())
        qvariant_cast<QDBusArgument>(monitors) >> paths;
    else
        paths = qvariant_cast<QList<QDBusObjectPath>>(monitors);
    for (const QDBusObjectPath &path : paths) {
        const QString name = Property(FBus, s.display, path.path(), s.monitorInterface, QStringLiteral("Name")).toString();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    if (names.isEmpty())
        names = X11ConnectedOutputs(FDisplay);
    return names;
}

bool TDeepinWallpaper::SetWallpaper(const QString &file)
{
    const TServices *services = BusServicePresent(FBus, V23.appearance, true) ? &V23
                              : BusServicePresent(FBus, V20.appearance, true) ? &V20
                                                                              : nullptr;
    if (!services)
        return false;
    const QStringList monitors = Monitors(*services);
    if (monitors.isEmpty()) {
        qCDebug(lcWallpaper) << "deepin: no monitor found";
        return false;
    }
    bool ok = true;
    for (const QString &monitor : monitors) {
        QDBusMessage call = QDBusMessage::createMethodCall(services->appearance, services->appearancePath,
                                                           services->appearance,
                                                           QStringLiteral("SetMonitorBackground"));
        call << monitor << file;
        ok = BusCall(FBus, call) && ok;
    }
    return ok;
}
