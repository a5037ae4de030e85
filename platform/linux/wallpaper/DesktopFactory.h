// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Picks the wallpaper back end for the desktop the program runs in.

#include "platform/linux/wallpaper/DesktopDetect.h"
#include "platform/wallpaper/DesktopWallpaper.h"

#include <memory>

// Detects the session (detectDesktop with the real probe) and builds its back end; while
// that is a fallback, every change detects again (RedetectingWallpaper). Call
// restoreKeptWallpaper() on the result once at program start.
std::unique_ptr<DesktopWallpaper> createDesktopWallpaper();

// The back end of one kind, on the session bus and $DISPLAY, handing the desktop a fresh
// copy of the picture at every change.
std::unique_ptr<DesktopWallpaper> createDesktopWallpaper(DesktopKind kind);

// Whether the service a back end needs is there now: the real probe behind detection.
bool desktopServicePresent(DesktopKind kind);
