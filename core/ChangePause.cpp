// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ChangePause.h"

// Holds back timer changes only, and only while an enabled pause setting meets its own condition;
// with both settings off, every trigger changes at once.
bool changesHeld(const BusyConditions &conditions, const PauseSettings &settings)
{
    return (settings.whenFullScreen && conditions.fullScreenInFront) || (settings.onBattery && conditions.onBattery);
}

ChangeDecision decideChange(ChangeTrigger trigger, const BusyConditions &conditions, const PauseSettings &settings)
{
    if (trigger == ChangeTrigger::Timer && changesHeld(conditions, settings))
        return ChangeDecision::HoldAndOwe;
    return ChangeDecision::ChangeNow;
}
