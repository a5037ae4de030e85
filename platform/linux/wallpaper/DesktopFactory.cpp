#include "platform/linux/wallpaper/DesktopFactory.h"

#include "platform/linux/wallpaper/FreshPathWallpaper.h"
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
class TNoWallpaper final : public TDesktopWallpaper {
public:
    bool SetWallpaper(const QString &) override { return false; }
    QString Name() const override { return QStringLiteral("none"); }
};

std::unique_ptr<TDesktopWallpaper> Fresh(std::unique_ptr<TDesktopWallpaper> desktop)
{
    return std::make_unique<TFreshPathWallpaper>(std::move(desktop));
}

} // namespace

bool DesktopServicePresent(TDesktopKind kind)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    switch (kind) {
    case TDesktopKind::Gnome: return TGSettingsWallpaper::Available(TGSettingsWallpaper::TFlavour::Gnome);
    case TDesktopKind::Mate: return TGSettingsWallpaper::Available(TGSettingsWallpaper::TFlavour::Mate);
    case TDesktopKind::Cinnamon: return TGSettingsWallpaper::Available(TGSettingsWallpaper::TFlavour::Cinnamon);
    case TDesktopKind::Kde: return BusServicePresent(bus, TKdeWallpaper::Service, false);
    case TDesktopKind::Xfce: return BusServicePresent(bus, TXfceWallpaper::Service, true);
    case TDesktopKind::Lxqt: return BusServicePresent(bus, TLxqtWallpaper::Service, false);
    case TDesktopKind::Lxde: return TLxdeWallpaper::Available();
    case TDesktopKind::Deepin: return TDeepinWallpaper::Available(bus);
    case TDesktopKind::Sway: return TSwayWallpaper::Available();
    case TDesktopKind::Hyprland: return THyprlandWallpaper::Available();
    case TDesktopKind::X11Root: return X11DisplayReachable();
    case TDesktopKind::Portal: return TPortalWallpaper::Available(bus);
    case TDesktopKind::None: return true;
    }
    return false;
}

std::unique_ptr<TDesktopWallpaper> CreateDesktopWallpaper(TDesktopKind kind)
{
    using TFlavour = TGSettingsWallpaper::TFlavour;
    switch (kind) {
    case TDesktopKind::Gnome: return Fresh(std::make_unique<TGSettingsWallpaper>(TFlavour::Gnome));
    case TDesktopKind::Mate: return Fresh(std::make_unique<TGSettingsWallpaper>(TFlavour::Mate));
    case TDesktopKind::Cinnamon: return Fresh(std::make_unique<TGSettingsWallpaper>(TFlavour::Cinnamon));
    case TDesktopKind::Kde: return Fresh(std::make_unique<TKdeWallpaper>());
    case TDesktopKind::Xfce: return Fresh(std::make_unique<TXfceWallpaper>());
    case TDesktopKind::Lxqt: return Fresh(std::make_unique<TLxqtWallpaper>());
    case TDesktopKind::Lxde: return Fresh(std::make_unique<TLxdeWallpaper>());
    case TDesktopKind::Deepin: return Fresh(std::make_unique<TDeepinWallpaper>());
    case TDesktopKind::Sway: return Fresh(std::make_unique<TSwayWallpaper>());
    case TDesktopKind::Hyprland: return Fresh(std::make_unique<THyprlandWallpaper>());
    case TDesktopKind::Portal: return Fresh(std::make_unique<TPortalWallpaper>());
    case TDesktopKind::X11Root: return std::make_unique<TX11KeptWallpaper>();
    case TDesktopKind::None: break;
    }
    return std::make_unique<TNoWallpaper>();
}

std::unique_ptr<TDesktopWallpaper> CreateDesktopWallpaper()
{
    const TDesktopKind kind = DetectDesktop(ProcessEnvironment(), DesktopServicePresent);
    qCDebug(lcWallpaper) << "wallpaper back end:" << DesktopKindName(kind);
    return CreateDesktopWallpaper(kind);
}
