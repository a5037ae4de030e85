// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/DesktopFactory.h"

#include "platform/linux/wallpaper/FreshPathWallpaper.h"
#include "platform/linux/wallpaper/RedetectingWallpaper.h"
#include "platform/linux/wallpaper/WallpaperSupport.h"
#include "platform/linux/wallpaper/command/HyprlandWallpaper.h"
#include "platform/linux/wallpaper/command/LxdeWallpaper.h"
#include "platform/linux/wallpaper/command/SwayWallpaper.h"
#include "platform/linux/wallpaper/dbus/DeepinWallpaper.h"
#include "platform/linux/wallpaper/dbus/KdeWallpaper.h"
#include "platform/linux/wallpaper/dbus/LxqtWallpaper.h"
#include "platform/linux/wallpaper/dbus/PortalWallpaper.h"
#include "platform/linux/wallpaper/dbus/XfceWallpaper.h"
#include "platform/linux/wallpaper/gsettings/GSettingsWallpaper.h"
#include "platform/linux/wallpaper/x11/X11KeptWallpaper.h"
#include "platform/linux/wallpaper/x11/X11Screens.h"

#include <QDBusConnection>

namespace {

// Refuses every change: no desktop we know of, nothing to hand the picture to.
class NoWallpaper final : public DesktopWallpaper {
public:
    bool setWallpaper(const QString &) override { return false; }
    QString name() const override { return QStringLiteral("none"); }
};

// Takes over the back end and puts the copying wrapper around it. The wrapper gets no folder of
// its own, so all back ends built here share the default one, and the first accepted change after
// a switch also clears the copies the earlier back end left.
std::unique_ptr<DesktopWallpaper> fresh(std::unique_ptr<DesktopWallpaper> desktop)
{
    return std::make_unique<FreshPathWallpaper>(std::move(desktop));
}

} // namespace

// The answer holds only for the moment of the call, as services come and go with the session;
// RedetectingWallpaper asks again for that reason. A new kind needs a case here as well as in
// createDesktopWallpaper(kind), or it is never detected.
bool desktopServicePresent(DesktopKind kind)
{
    // Qt opens the session bus connection once and shares it, so repeated probes do not connect
    // anew.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    switch (kind) {
    case DesktopKind::Gnome: return GSettingsWallpaper::available(GSettingsWallpaper::Flavour::Gnome);
    case DesktopKind::Mate: return GSettingsWallpaper::available(GSettingsWallpaper::Flavour::Mate);
    case DesktopKind::Cinnamon: return GSettingsWallpaper::available(GSettingsWallpaper::Flavour::Cinnamon);
    case DesktopKind::Kde: return busServicePresent(bus, KdeWallpaper::Service, false);
    case DesktopKind::Xfce: return busServicePresent(bus, XfceWallpaper::Service, true);
    case DesktopKind::Lxqt: return busServicePresent(bus, LxqtWallpaper::Service, false);
    case DesktopKind::Lxde: return LxdeWallpaper::available();
    case DesktopKind::Deepin: return DeepinWallpaper::available(bus);
    case DesktopKind::Sway: return SwayWallpaper::available();
    case DesktopKind::Hyprland: return HyprlandWallpaper::available();
    case DesktopKind::X11Root: return X11DisplayReachable();
    case DesktopKind::Portal: return PortalWallpaper::available(bus);
    // None needs no service. Detection does not ask for it, since desktopCandidates() does not
    // list it.
    case DesktopKind::None: return true;
    }
    // Reached only by a value outside the enum, as each kind returns above.
    return false;
}

// Builds what is asked for without probing, so a caller that wants a working back end checks
// desktopServicePresent() first, as detection does.
std::unique_ptr<DesktopWallpaper> createDesktopWallpaper(DesktopKind kind)
{
    using Flavour = GSettingsWallpaper::Flavour;
    switch (kind) {
    case DesktopKind::Gnome: return fresh(std::make_unique<GSettingsWallpaper>(Flavour::Gnome));
    case DesktopKind::Mate: return fresh(std::make_unique<GSettingsWallpaper>(Flavour::Mate));
    case DesktopKind::Cinnamon: return fresh(std::make_unique<GSettingsWallpaper>(Flavour::Cinnamon));
    case DesktopKind::Kde: return fresh(std::make_unique<KdeWallpaper>());
    case DesktopKind::Xfce: return fresh(std::make_unique<XfceWallpaper>());
    case DesktopKind::Lxqt: return fresh(std::make_unique<LxqtWallpaper>());
    case DesktopKind::Lxde: return fresh(std::make_unique<LxdeWallpaper>());
    case DesktopKind::Deepin: return fresh(std::make_unique<DeepinWallpaper>());
    case DesktopKind::Sway: return fresh(std::make_unique<SwayWallpaper>());
    case DesktopKind::Hyprland: return fresh(std::make_unique<HyprlandWallpaper>());
    case DesktopKind::Portal: return fresh(std::make_unique<PortalWallpaper>());
    // The one real back end without the copying wrapper: it receives the caller's own path, and no
    // copy is made in the shared folder.
    case DesktopKind::X11Root: return std::make_unique<X11KeptWallpaper>();
    case DesktopKind::None: break;
    }
    // None ends here too, so the result is never null. RedetectingWallpaper relies on that and
    // calls its back end without a check.
    return std::make_unique<NoWallpaper>();
}

// The environment is read once, here, and fixes the candidates for the life of the result; what is
// asked again later is only whether their services are present. The constructor detects at once,
// so this call already probes and builds a first back end.
std::unique_ptr<DesktopWallpaper> createDesktopWallpaper()
{
    // The lambda selects the overload that takes a kind. The bare function name is overloaded and
    // could not be converted to the factory's std::function.
    return std::make_unique<RedetectingWallpaper>(processEnvironment(), desktopServicePresent,
                                                  [](DesktopKind kind) { return createDesktopWallpaper(kind); });
}
