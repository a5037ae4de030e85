/*
 * Hands the caller ownership of a new X11 root back end, without examining the session.
 */
#include "DesktopFactory.h"

#include "x11/X11RootWallpaper.h"

std::unique_ptr<TDesktopWallpaper> CreateDesktopWallpaper()
{
    return std::make_unique<TX11RootWallpaper>();
}
