// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system taskbar on the primary monitor, as the shell reports it. The rectangles are in
// the monitor's own pixels, which are not the desktop coordinates windows are placed in when
// the screen is scaled: the monitor's rectangle, in the same pixels, lets the caller map them.

#include <QRect>
#include <optional>

enum class ScreenEdge { Left, Top, Right, Bottom };

struct Taskbar {
    QRect monitor;                    // the primary monitor
    QRect rect;                       // the taskbar's window; may be a thin strip while hidden
    std::optional<ScreenEdge> edge;   // the edge it is docked to; nothing when the shell did not say
    bool autoHide = false;            // it hides and pops up when the pointer reaches its edge

    bool operator==(const Taskbar &) const = default;
};
