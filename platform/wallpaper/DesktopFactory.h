#pragma once
// Picks the wallpaper back end for the desktop the program runs on.

#include "DesktopWallpaper.h"

#include <memory>

std::unique_ptr<TDesktopWallpaper> CreateDesktopWallpaper();
