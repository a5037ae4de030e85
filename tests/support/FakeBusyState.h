// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A busy state the test sets by hand; it records what the tray window asked it to watch.

#include "platform/BusyState.h"

#include <QList>
#include <utility>

class FakeBusyState final : public BusyState {
public:
    bool canTellFullScreen() const override { return canTell; }
    bool fullScreenInFront() const override { return fullScreen; }
    bool onBattery() const override { return battery; }
    void watch(bool fullScreenOn, bool batteryOn) override { watched << std::pair{fullScreenOn, batteryOn}; }
    void setChangeOwed(bool isOwed) override { owed = isOwed; }

    // What the desktop tells, and the signal that says so.
    void set(bool fullScreenNow, bool batteryNow)
    {
        fullScreen = fullScreenNow;
        battery = batteryNow;
        Q_EMIT changed();
    }

    bool canTell = true;
    bool fullScreen = false;
    bool battery = false;
    bool owed = false;
    QList<std::pair<bool, bool>> watched;
};
