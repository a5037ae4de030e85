// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a wallpaper change happens now or waits: only the change timer gives way to a busy
// user (a full-screen program in front, a laptop on battery, each when its box is ticked);
// whatever the user asks for himself ("下一个" from the menu, the command line or the global
// key) always happens. A held change is owed and happens once nothing holds it any more.

enum class ChangeTrigger { Timer, Menu, CommandLine, Hotkey };

// What the desktop says right now.
struct BusyConditions {
    bool fullScreenInFront = false;
    bool onBattery = false;
};

// The two boxes of the settings dialog.
struct PauseSettings {
    bool whenFullScreen = false;
    bool onBattery = false;
};

enum class ChangeDecision { ChangeNow, HoldAndOwe };

// Whether a ticked box meets its condition.
bool changesHeld(const BusyConditions &conditions, const PauseSettings &settings);

ChangeDecision decideChange(ChangeTrigger trigger, const BusyConditions &conditions, const PauseSettings &settings);
