// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/dbus/XfceWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"
#include "platform/linux/wallpaper/x11/X11Screens.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QRegularExpression>

namespace {

// Sets the Xfce wallpaper by writing xfconf properties over D-Bus, one last-image path per monitor
// and workspace. A change first asks xfconf which of these paths exist, adds or substitutes paths
// built from the X11 outputs and workspace count, then hands the list to show(), which writes the
// properties one by one. The query reports through its answered flag whether xfconf replied, and
// both kinds of change stop when it did not. No state is kept between calls beyond the bus
// connection and the display name.
const QString Path = QStringLiteral("/org/xfce/Xfconf");
const QString Interface = QStringLiteral("org.xfce.Xfconf");
const QString Channel = QStringLiteral("xfce4-desktop");

QDBusMessage xfconfCall(const QString &method)
{
    return QDBusMessage::createMethodCall(XfceWallpaper::Service, Path, Interface, method);
}

QString lastImage(const QString &monitor, int workspace)
{
    return QStringLiteral("/backdrop/screen0/monitor%1/workspace%2/last-image").arg(monitor).arg(workspace);
}

// xfdesktop's image-style values.
int imageStyle(PicturePosition position)
{
    switch (position) {
    case PicturePosition::Fill: return 5;     // zoomed
    case PicturePosition::Fit: return 4;      // scaled
    case PicturePosition::Stretch: return 3;  // stretched
    case PicturePosition::Center: return 1;   // centered
    case PicturePosition::Tile: return 2;     // tiled
    }
    // Reached only by a value outside the enum, which is treated like Fill.
    return 5;
}

} // namespace

const QString XfceWallpaper::Service = QStringLiteral("org.xfce.Xfconf");

XfceWallpaper::XfceWallpaper(QDBusConnection bus, QString display)
    : m_bus(std::move(bus))
    , m_display(std::move(display))
{
}

// An empty list has two meanings, told apart by answered: true means xfconf has no matching
// property yet, false means the call failed. answered is written unconditionally, so it must not
// be null.
QStringList XfceWallpaper::existingTargets(bool *answered) const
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

    // Takes a path such as /backdrop/screen0/monitorDP-1/workspace0/last-image, but not its
    // image-style sibling or a path without a workspace part.
    static const QRegularExpression lastImage(
        QStringLiteral("^/backdrop/screen0/monitor[^/]+/workspace[0-9]+/last-image$"));
    QStringList targets;
    // After the xfconf error accepted above, reply is still an error message, so its arguments are
    // not read as properties and the list stays empty.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            if (lastImage.match(it.key()).hasMatch())
                targets << it.key();
    }
    return targets;
}

int XfceWallpaper::workspaces() const
{
    // At least one workspace, so that a count of 0 still yields a workspace0 path.
    return std::max(1, X11WorkspaceCount(m_display));
}

QStringList XfceWallpaper::targets(bool *answered) const
{
    const QStringList targets = existingTargets(answered);
    // A failed query must not pass for an empty channel, or paths would be made up while the real
    // ones are unknown.
    if (!*answered || !targets.isEmpty())
        return targets;

    // Nothing set yet: one property for every connected monitor and workspace, named the
    // way xfdesktop names them (the monitor by its RandR output).
    QStringList monitors = X11ConnectedOutputs(m_display);
    if (monitors.isEmpty())
        monitors << QStringLiteral("0");
    QStringList all;
    for (const QString &monitor : monitors)
        for (int w = 0; w < workspaces(); ++w)
            all << lastImage(monitor, w);
    return all;
}

bool XfceWallpaper::setProperty(const QString &property, const QVariant &value)
{
    QDBusMessage call = xfconfCall(QStringLiteral("SetProperty"));
    // SetProperty takes its value as a D-Bus variant; without the QDBusVariant wrapper the bare
    // string or integer type would be sent.
    call << Channel << property << QVariant::fromValue(QDBusVariant(value));
    return busCall(m_bus, call);
}

// Without a position the image-style properties are left alone, so the user's placement stays. One
// failed write makes the result false, but the remaining properties are still written.
bool XfceWallpaper::show(const QStringList &properties, const QString &file, std::optional<PicturePosition> position)
{
    bool ok = true;
    for (const QString &property : properties) {
        // The style first: xfdesktop draws once more at each change.
        if (position) {
            QString style = property;
            style.replace(QLatin1String("/last-image"), QLatin1String("/image-style"));
            ok = setProperty(style, imageStyle(*position)) && ok;
        }
        // The call stands left of && so that it runs even when ok is already false.
        ok = setProperty(property, file) && ok;
    }
    return ok;
}

QList<Monitor> XfceWallpaper::monitors()
{
    return X11Monitors(m_display);
}

bool XfceWallpaper::setWallpaper(const QString &file, PicturePosition position)
{
    bool answered = false;
    const QStringList properties = targets(&answered);
    // answered is tested first because show() returns true for an empty list, which would turn a
    // failed query into a success.
    return answered && show(properties, file, position);
}

bool XfceWallpaper::setMonitorWallpapers(const QList<MonitorWallpaper> &wallpapers, PicturePosition position)
{
    bool answered = false;
    const QStringList existing = existingTargets(&answered);
    if (!answered || wallpapers.isEmpty())
        return false;
    bool ok = true;
    for (const MonitorWallpaper &w : wallpapers) {
        // The name becomes one segment of the property path: an empty one or one with a slash
        // would address some other property. That entry is skipped and the result is false, while
        // the other monitors are still set.
        if (w.monitor.name.isEmpty() || w.monitor.name.contains(QLatin1Char('/'))) {
            ok = false;
            continue;
        }
        // Every workspace of the monitor, also one the user had and the window manager
        // no longer counts (xfdesktop shows it again when it comes back).
        const QString prefix = QStringLiteral("/backdrop/screen0/monitor%1/workspace").arg(w.monitor.name);
        QStringList properties;
        for (int n = 0; n < workspaces(); ++n)
            properties << lastImage(w.monitor.name, n);
        // The prefix ends in "/workspace", so existing paths of DP-10 are not taken for those of
        // DP-1. Paths already built from the workspace count are not added twice.
        for (const QString &property : existing)
            if (property.startsWith(prefix) && !properties.contains(property))
                properties << property;
        ok = show(properties, w.file, position) && ok;
    }
    return ok;
}

bool XfceWallpaper::setWallpaper(const QString &file)
{
    bool answered = false;
    const QStringList properties = targets(&answered);
    return answered && show(properties, file, std::nullopt);
}
