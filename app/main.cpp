// Until the tray shell exists: step to the next picture once and make it the wallpaper.
#include "uConfig.h"
#include "uErrors.h"
#include "uWallPaper.h"
#include "wallpaper/x11/X11RootWallpaper.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    try {
        TX11RootWallpaper desktop;
        TWallPaper engine(desktop);
        engine.FOnShowMessage = [&out](const QString &msg) { out << "提示: " << msg << Qt::endl; };
        engine.NextPicture();
        out << "wallpaper: " << engine.GetCurrentFileName() << Qt::endl;
        GetConfig().SetRunTimes(GetConfig().GetRunTimes() + 1);
    } catch (const EAppError &e) {
        out << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
