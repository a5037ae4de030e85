// SPDX-License-Identifier: GPL-3.0-or-later
// Windows: the registry for autostart, a named mutex for the one copy, SystemParametersInfoW
// for the wallpaper, a hidden window of class "LumivaWallpaper" answering WM_USER + 1 and the
// command line's WM_COPYDATA, the starter's console, the shell's taskbar for the corner
// window, and RegisterHotKey for a global key.
#include "app/Platform.h"

#include "gui/Services.h"
#include "gui/TrayWindow.h"
#include "platform/wallpaper/DesktopWallpaper.h"
#include "platform/windows/RegisteredHotkey.h"
#include "platform/windows/RegistrySessionStore.h"
#include "platform/windows/ControlMessageWindow.h"
#include "platform/windows/ControlWindowClient.h"
#include "platform/windows/ParentConsole.h"
#include "platform/windows/ShellOpen.h"
#include "platform/windows/ShellTaskbar.h"
#include "platform/windows/SingleInstance.h"
#include "platform/windows/SystemParametersWallpaper.h"
#include "platform/windows/Win32ProgramFolders.h"
#include "platform/windows/WindowsBusyState.h"

#include <QDir>
#include <QUrl>

namespace {

// Folders and addresses go to the shell on a thread of their own: a shell that waits on a
// folder window's DDE answer never holds up the tray menu.
class ShellExecuteShell final : public Shell {
public:
    void openFolder(const QString &folder) override { shellOpenDetached(QDir::toNativeSeparators(folder)); }
    void openUrl(const QString &url) override
    {
        shellOpenDetached(QUrl(url).toString(QUrl::FullyEncoded));
    }
};

} // namespace

Platform::Platform() = default;
Platform::~Platform() = default;

Platform::Claim Platform::claimSingleInstance()
{
    m_instance = std::make_unique<SingleInstance>();
    switch (m_instance->claim()) {
    case SingleInstance::Claim::Claimed:
        return Claim::Claimed;
    case SingleInstance::Claim::HeldByAnotherCopy:
        return Claim::AnotherCopyRuns;
    case SingleInstance::Claim::Unavailable:
        break;
    }
    return Claim::Unavailable;
}

std::unique_ptr<SessionStore> Platform::createSessionStore() const
{
    return std::make_unique<RegistrySessionStore>();
}

std::unique_ptr<ProgramFolders> Platform::createProgramFolders() const
{
    return std::make_unique<Win32ProgramFolders>();
}

std::unique_ptr<DesktopWallpaper> Platform::createDesktopWallpaper() const
{
    return std::make_unique<SystemParametersWallpaper>();
}

std::unique_ptr<Shell> Platform::createShell() const
{
    return std::make_unique<ShellExecuteShell>();
}

std::unique_ptr<GlobalHotkey> Platform::createGlobalHotkey() const
{
    return std::make_unique<RegisteredHotkey>();
}

void Platform::offerControl(TrayWindow *window) const
{
    // A child of the tray window, gone with it; a tool finds it with
    // FindWindowW(L"LumivaWallpaper", nullptr) and posts WM_USER + 1 to it, an installer posts
    // WM_CLOSE to end the program, the command line sends WM_COPYDATA.
    auto *control = new ControlMessageWindow([window] { window->guarded([window] { window->reloadPictureList(); }); },
                                             [window] { window->exitProgram(); }, window);
    control->takeCommands([window](RemoteCommand command) { return window->runCommand(command); });
}

RemoteReply Platform::sendCommand(RemoteCommand command)
{
    return ControlWindowClient().send(command);
}

void Platform::print(Stream stream, const QString &text)
{
    ParentConsole::write(stream == Stream::Output ? ParentConsole::Stream::Output : ParentConsole::Stream::Error,
                         text);
}

std::unique_ptr<BusyState> Platform::createBusyState() const
{
    return std::make_unique<WindowsBusyState>();
}

std::optional<Taskbar> Platform::taskbar() const
{
    return shellTaskbar();
}
