#include "platform/linux/wallpaper/x11/X11KeptWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

TX11KeptWallpaper::TX11KeptWallpaper(QString display, TWallpaperFiles files)
    : FDisplay(display)
    , FRoot(std::move(display))
    , FFiles(std::move(files))
{
}

bool TX11KeptWallpaper::SetWallpaper(const QString &file)
{
    const QString copy = FFiles.Prepare(file);
    if (copy.isEmpty())
        return FRoot.SetWallpaper(file); // shown, though not kept for the next login
    if (!FRoot.SetWallpaper(copy)) {
        FFiles.Discard(copy);
        return false;
    }
    FFiles.Commit(copy);
    return true;
}

bool TX11KeptWallpaper::RestoreKeptWallpaper()
{
    // Someone (a desktop, a setter run from the session script, this program before a
    // restart) already gave the root a picture: that one stays.
    if (TX11RootWallpaper::RootPixmap(FDisplay) != 0)
        return false;
    const QString kept = FFiles.Kept();
    if (kept.isEmpty())
        return false;
    qCDebug(lcWallpaper) << "showing the kept wallpaper" << kept << "again";
    return FRoot.SetWallpaper(kept);
}
