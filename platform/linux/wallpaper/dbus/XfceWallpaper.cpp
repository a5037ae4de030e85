// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/dbus/XfceWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"
#include "platform/linux/wallpaper/x11/X11Screens.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QRegularExpression>

namespace {

const QString Path = QStringLiteral("/org/xfce/Xfconf");
const QString Interface = QStringLiteral("org.xfce.Xfconf");
const QString Channel = QStringLiteral("xfce4-desktop");

QDBusMessage xfconfCall(const QString &method)
{
    return QDBusMessage::createMethodCall(XfceWallpaper::Service, Path, Interface, method);
}

} // namespace

const QString XfceWallpaper::Service = QStringLiteral("org.xfce.Xfconf");

XfceWallpaper::XfceWallpaper(QDBusConnection bus, QString display)
    : m_bus(std::move(bus))
    , m_display(std::move(display))
{
}

QStringList XfceWallpaper::targets(bool *answered) const
{
    QDBusMessage call = xfconfCall(QStringLiteral("GetAllProperties"));
    call << Channel << QStringLiteral("/backdrop");
    QDBusMessage reply;
    *answered = busCall(m_bus, call, 10000, &reply);
    // A channel that was never written is an error of xfconf's own: no properties yet.
    if (!*answered && reply.errorName().startsWith(QLatin1String("org.xfce.Xfconf.Error")))
        *answered = true;
    if (!*answered)
        return {};

    static const QRegularExpression lastImage(
        QStringLiteral("^/backdrop/screen0/monitor[^/]+/workspace[0-9]+/last-image$"));
    QStringList targets;
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            if (lastImage.match(it.key()).hasMatch())
                targets << it.key();
    }
    if (!targets.isEmpty())
        return targets;

    // Nothing set yet: one property for every connected monitor and workspace, named the
    // way xfdesktop names them (the monitor by its RandR output).
    QStringList monitors = X11ConnectedOutputs(m_display);
    if (monitors.isEmpty())
        monitors << QStringLiteral("0");
    const int workspaces = std::max(1, X11WorkspaceCount(m_display));
    for (const QString &monitor : monitors)
        for (int w = 0; w < workspaces; ++w)
            targets << QStringLiteral("/backdrop/screen0/monitor%1/workspace%2/last-image").arg(monitor).arg(w);
    return targets;
}

bool XfceWallpaper::setWallpaper(const QString &file)
{
    bool answered = false;
    const QStringList properties = targets(&answered);
    if (!answered)
        return false;
    bool ok = true;
    for (const QString &property : properties) {
        QDBusMessage call = xfconfCall(QStringLiteral("SetProperty"));
        call << Channel << property << QVariant::fromValue(QDBusVariant(file));
        ok = busCall(m_bus, call) && ok;
    }
    return ok;
}
