// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What desktops that keep a picture per monitor and workspace need to know of the X screen.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <QList>
#include <QString>
#include <QStringList>

// Names of the connected RandR outputs that show something ("HDMI-1", "eDP-1"), in the
// server's order; empty when there is no display or no RandR.
QStringList X11ConnectedOutputs(const QString &display = {});

// The monitors RandR 1.5 reports (name = the output's name, "DP-1"), primary marked; the
// CRTCs of the connected outputs where the server has no monitor list; empty when there is
// no display or no RandR.
QList<Monitor> X11Monitors(const QString &display = {});

// _NET_NUMBER_OF_DESKTOPS of the window manager, or 0 when it is not published.
int X11WorkspaceCount(const QString &display = {});

// Whether a connection to the display can be opened at all.
bool X11DisplayReachable(const QString &display = {});
