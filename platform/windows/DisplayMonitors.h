// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The monitors Windows has now, as EnumDisplayMonitors lists them.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <QList>

// Each monitor with its device name ("\\.\DISPLAY1"), its rectangle in real pixels in the
// virtual screen's coordinates, whatever the DPI awareness of the calling thread, and
// whether it is the primary monitor. Empty when the system cannot say.
QList<Monitor> displayMonitors();
