// Program entry: one copy per login session, then the tray window until the menu's exit.
#include "gui/AdSchedule.h"
#include "gui/ReloadService.h"
#include "gui/Services.h"
#include "gui/dialogs/UAbout.h"
#include "gui/UMain.h"
#include "gui/dialogs/UPicSet.h"
#include "gui/dialogs/UsystemSet.h"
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

    TSingleInstance instance;
    if (!instance.Claim())
        return 0;   // another copy runs: end without a word

    TMainDeps deps;
    deps.desktop = CreateDesktopWallpaper();
    // Shows the kept picture again where the desktop forgot it (a new X server); not a change.
    deps.desktop->RestoreKeptWallpaper();
    deps.prompts = std::make_unique<TMessageBoxPrompts>();
    deps.shell = std::make_unique<TDesktopShell>();
    deps.picSet = [](QWidget *owner) -> std::unique_ptr<QDialog> { return std::make_unique<TfrmPicSet>(owner); };
    deps.systemSet = [](QWidget *owner) -> std::unique_ptr<QDialog> { return std::make_unique<TfrmSystemSet>(owner); };
    deps.about = [](QWidget *owner) -> std::unique_ptr<QDialog> { return std::make_unique<TfrmAbout>(owner); };
    const TAdSchedule adSchedule(QStringLiteral(LUMIVA_AD_BASE_URL));
    deps.adTick = [&adSchedule] { adSchedule.tmrAdTimer(); };
    TfrmMain main(std::move(deps));
    auto *reload = new TReloadService(&main);
    if (instance.OnSessionBus())
        reload->Register();
    main.FormCreate();
    return app.exec();
}
