#include "platform/linux/wallpaper/FreshPathWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

TFreshPathWallpaper::TFreshPathWallpaper(std::unique_ptr<TDesktopWallpaper> desktop, TWallpaperFiles files)
    : FDesktop(std::move(desktop))
    , FFiles(std::move(files))
{
}

bool TFreshPathWallpaper::SetWallpaper(const QString &file)
{
    const QString copy = FFiles.Prepare(file);
    if (copy.isEmpty()) {
        // No room for a copy: the original path is better than no change at all.
        qCDebug(lcWallpaper) << "no copy of" << file << "- handing the original";
        return FDesktop->SetWallpaper(file);
    }
    if (!FDesktop->SetWallpaper(copy)) {
        FFiles.Discard(copy);
        return false;
    }
    FFiles.Commit(copy);
    return true;
}
