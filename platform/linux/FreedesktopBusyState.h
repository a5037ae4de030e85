// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A busy user on a freedesktop.org desktop: the full-screen window from the X11 window
// manager (on X11 only: Wayland tells no program about other programs' windows), the
// battery from UPower.

#include "platform/BusyState.h"

#include <memory>

class UPowerBattery;
class X11FullScreenWatch;

class FreedesktopBusyState : public BusyState {
    Q_OBJECT

public:
    // fullScreen: null where the desktop cannot tell (not X11).
    FreedesktopBusyState(std::unique_ptr<X11FullScreenWatch> fullScreen, std::unique_ptr<UPowerBattery> battery,
                         QObject *parent = nullptr);
    ~FreedesktopBusyState() override;

    bool canTellFullScreen() const override { return m_fullScreen != nullptr; }
    bool fullScreenInFront() const override;
    bool onBattery() const override;
    void watch(bool fullScreen, bool battery) override;

private:
    std::unique_ptr<X11FullScreenWatch> m_fullScreen;
    std::unique_ptr<UPowerBattery> m_battery;
};
