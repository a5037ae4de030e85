// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GNOME's monitors as its compositor lays them out (org.gnome.Mutter.DisplayConfig), for
// pictures composed to span them.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <QList>

typedef struct _GVariant GVariant;

// The monitors Mutter shows now; empty when Mutter is not on the session bus.
QList<Monitor> MutterMonitors();

// The monitors of a GetCurrentState answer (its whole tuple). GNOME spans a picture over
// the logical layout: the picture is stretched to the layout's bounding box, and each
// monitor shows its logical rectangle of it. With a logical layout (Wayland) the geometries
// are that layout scaled by the largest monitor scale, so the densest monitor gets its real
// pixels and the others their share of the same picture; with a physical layout (X11)
// they are the monitors' real pixels.
QList<Monitor> MutterMonitorsOf(GVariant *state);
