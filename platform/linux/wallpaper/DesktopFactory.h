#pragma once
// Picks the wallpaper back end for the desktop the program runs in.

#include "platform/linux/wallpaper/DesktopDetect.h"
#include "platform/wallpaper/DesktopWallpaper.h"

#include <memory>

// Detects the session (DetectDesktop with the real probe) and builds its back end. Call
// RestoreKeptWallpaper() on the result once at program start.
std::unique_ptr<TDesktopWallpaper> CreateDesktopWallpaper();

// The back end of one kind, on the session bus and $DISPLAY, handing the desktop a fresh
// copy of the picture at every change.
std::unique_ptr<TDesktopWallpaper> CreateDesktopWallpaper(TDesktopKind kind);

// Whether the service a back end needs is there now: the real probe behind detection.
bool DesktopServicePresent(TDesktopKind kind);
