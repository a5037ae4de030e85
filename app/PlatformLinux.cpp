// SPDX-License-Identifier: GPL-3.0-or-later
// Linux and other freedesktop.org desktops: XDG autostart, the session bus, the wallpaper back
// end picked for the running desktop, a key grab in X11 sessions or the portal's shortcuts.
#include "app/Platform.h"

#include "gui/Services.h"
#include "gui/TrayWindow.h"
#include "platform/NoGlobalHotkey.h"
#include "platform/linux/ControlBusClient.h"
#include "platform/linux/ControlBusObject.h"
#include "platform/linux/FreedesktopBusyState.h"
#include "platform/linux/PortalGlobalHotkey.h"
#include "platform/linux/SingleInstance.h"
#include "platform/linux/UPowerBattery.h"
#include "platform/linux/X11FullScreenWatch.h"
#include "platform/linux/X11GlobalHotkey.h"
#include "platform/linux/XdgProgramFolders.h"
#include "platform/linux/XdgSessionStore.h"
#include "platform/linux/wallpaper/DesktopFactory.h"
#include "platform/wallpaper/DesktopWallpaper.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <cstdio>

Platform::Platform() = default;
Platform::~Platform() = default;

Platform::Claim Platform::claimSingleInstance()
{
    m_instance = std::make_unique<SingleInstance>();
    return m_instance->claim() ? Claim::Claimed : Claim::AnotherCopyRuns;
}

std::unique_ptr<SessionStore> Platform::createSessionStore() const
{
    return std::make_unique<XdgSessionStore>();
}

std::unique_ptr<ProgramFolders> Platform::createProgramFolders() const
{
    return std::make_unique<XdgProgramFolders>();
}

std::unique_ptr<DesktopWallpaper> Platform::createDesktopWallpaper() const
{
    return ::createDesktopWallpaper();
}

std::unique_ptr<Shell> Platform::createShell() const
{
    return std::make_unique<DesktopShell>();
}

std::unique_ptr<GlobalHotkey> Platform::createGlobalHotkey() const
{
    // An X11 session lets any client grab a key on the root window. A Wayland compositor gives
    // a program no keys of its own; the desktop portal may offer global shortcuts there, and
    // elsewhere the desktop's own shortcut settings can run "lumiva-wallpaper --next".
    if (std::unique_ptr<X11GlobalHotkey> x11 = X11GlobalHotkey::forApplication())
        return x11;
    if (std::unique_ptr<PortalGlobalHotkey> portal = PortalGlobalHotkey::forSession())
        return portal;
    return std::make_unique<NoGlobalHotkey>();
}

void Platform::offerControl(TrayWindow *window) const
{
    // A child of the tray window, gone with it.
    auto *control = new ControlBusObject([window] { window->guarded([window] { window->reloadPictureList(); }); },
                                         [window](RemoteCommand command) { return window->runCommand(command); },
                                         window);
    // Without the bus (the lock-file claim) there is nobody to call the methods.
    if (m_instance && m_instance->onSessionBus())
        control->registerOnBus();
}

RemoteReply Platform::sendCommand(RemoteCommand command)
{
    // A connection of its own, closed once the answer is in, not the shared one that stays
    // open until the process ends.
    const QString name = QStringLiteral("lumiva-command");
    RemoteReply reply;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        reply = ControlBusClient(bus).send(command);
    }
    QDBusConnection::disconnectFromBus(name);
    return reply;
}

void Platform::print(Stream stream, const QString &text)
{
    FILE *to = stream == Stream::Output ? stdout : stderr;
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
    std::fflush(to);
}

std::unique_ptr<BusyState> Platform::createBusyState() const
{
    // Only an X11 session tells about other programs' windows; under Wayland (XWayland's
    // $DISPLAY included) the full screen stays unknown.
    std::unique_ptr<X11FullScreenWatch> fullScreen;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        fullScreen = std::make_unique<X11FullScreenWatch>();
    return std::make_unique<FreedesktopBusyState>(std::move(fullScreen), std::make_unique<UPowerBattery>());
}

std::optional<Taskbar> Platform::taskbar() const
{
    // The panels reserve their place in the work area (_NET_WORKAREA), which is all there is.
    return std::nullopt;
}
