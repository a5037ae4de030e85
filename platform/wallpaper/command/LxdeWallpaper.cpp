/*
 * Sets the wallpaper by running pcmanfm with one --set-wallpaper= argument, and counts as
 * available wherever that program is on the search path.
 */
#include "LxdeWallpaper.h"

#include "wallpaper/WallpaperSupport.h"

#include <QStandardPaths>

bool TLxdeWallpaper::Available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pcmanfm")).isEmpty();
}

QStringList TLxdeWallpaper::Arguments(const QString &file)
{
    return {QStringLiteral("--set-wallpaper=") + file};
}

bool TLxdeWallpaper::SetWallpaper(const QString &file)
{
    return RunProgram(QStringLiteral("pcmanfm"), Arguments(file));
}
