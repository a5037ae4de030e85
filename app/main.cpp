// Program entry: one copy per login session, then the tray window until the menu's exit.
#include "app/Application.h"
#include "app/Platform.h"
#include "platform/locale/QtTranslation.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("LumivaWallpaper"));
    app.setDesktopFileName(QStringLiteral("lumiva-wallpaper"));
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/lumiva-wallpaper.svg")));
    installQtTranslation(app);   // without it Qt's own buttons stay English
    // Only the menu's exit command ends the program, not closing a dialog.
    app.setQuitOnLastWindowClosed(false);

    Platform platform;
    if (!platform.claimSingleInstance())
        return 0;   // another copy runs: end without a word

    Application program(QStringLiteral(LUMIVA_AD_BASE_URL), platform);
    program.start();
    return app.exec();
}
