// Program entry: one copy per login session, then the tray window until the menu's exit.
#include "AdSchedule.h"
#include "ReloadService.h"
#include "Services.h"
#include "UAbout.h"
#include "UMain.h"
#include "UPicSet.h"
#include "UsystemSet.h"
#include "locale/QtTranslation.h"
#include "session/SingleInstance.h"
#include "wallpaper/DesktopFactory.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("LumivaWallpaper"));
    app.setDesktopFileName(QStringLiteral("lumiva-wallpaper"));
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/lumiva-wallpaper.svg")));
    InstallQtTranslation(app);   // without it Qt's own buttons stay English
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
