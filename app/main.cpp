// Program entry: one copy per login session, then the tray window until the menu's exit.
#include "gui/AdSchedule.h"
#include "gui/ReloadService.h"
#include "gui/Services.h"
#include "gui/dialogs/AboutDialog.h"
#include "gui/TrayWindow.h"
#include "gui/dialogs/PictureListDialog.h"
#include "gui/dialogs/SystemSettingsDialog.h"
#include "platform/linux/SingleInstance.h"
#include "platform/linux/wallpaper/DesktopFactory.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("LumivaWallpaper"));
    app.setDesktopFileName(QStringLiteral("lumiva-wallpaper"));
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/lumiva-wallpaper.svg")));
    // Only the menu's exit command ends the program, not closing a dialog.
    app.setQuitOnLastWindowClosed(false);

    SingleInstance instance;
    if (!instance.claim())
        return 0;   // another copy runs: end without a word

    TrayWindowParts deps;
    deps.desktop = createDesktopWallpaper();
    // Shows the kept picture again where the desktop forgot it (a new X server); not a change.
    deps.desktop->restoreKeptWallpaper();
    deps.prompts = std::make_unique<MessageBoxPrompts>();
    deps.shell = std::make_unique<DesktopShell>();
    deps.picSet = [](QWidget *owner) -> std::unique_ptr<QDialog> { return std::make_unique<PictureListDialog>(owner); };
    deps.systemSet = [](QWidget *owner) -> std::unique_ptr<QDialog> { return std::make_unique<SystemSettingsDialog>(owner); };
    deps.about = [](QWidget *owner) -> std::unique_ptr<QDialog> { return std::make_unique<AboutDialog>(owner); };
    const AdSchedule adSchedule(QStringLiteral(LUMIVA_AD_BASE_URL));
    deps.adTick = [&adSchedule] { adSchedule.tick(); };
    TrayWindow main(std::move(deps));
    auto *reload = new ReloadService(&main);
    if (instance.onSessionBus())
        reload->registerOnBus();
    main.start();
    return app.exec();
}
