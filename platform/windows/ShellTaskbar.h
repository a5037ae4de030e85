// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Windows taskbar as the shell reports it: its rectangle and edge (SHAppBarMessage with
// ABM_GETTASKBARPOS) and whether it hides itself (ABM_GETSTATE).

#include "platform/Taskbar.h"

#include <optional>

// The taskbar on the primary monitor. Nothing when there is none there: no taskbar window of
// the shell's (a shell without one, as Wine may be), a hidden one, or one moved to another
// monitor (a taskbar the primary monitor shows then is in its work area).
std::optional<Taskbar> shellTaskbar();
