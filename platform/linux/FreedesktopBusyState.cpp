// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/FreedesktopBusyState.h"

#include "platform/linux/UPowerBattery.h"
#include "platform/linux/X11FullScreenWatch.h"

FreedesktopBusyState::FreedesktopBusyState(std::unique_ptr<X11FullScreenWatch> fullScreen,
                                           std::unique_ptr<UPowerBattery> battery, QObject *parent)
    : BusyState(parent)
    , m_fullScreen(std::move(fullScreen))
    , m_battery(std::move(battery))
{
    // Either source may be null. Both signals are passed on as the one BusyState signal, so a
    // listener has to ask again to learn which state changed.
    if (m_fullScreen)
        connect(m_fullScreen.get(), &X11FullScreenWatch::changed, this, &BusyState::changed);
    if (m_battery)
        connect(m_battery.get(), &UPowerBattery::changed, this, &BusyState::changed);
}

// Defined here, where both held classes are complete: unique_ptr cannot delete types that the
// header only declares.
FreedesktopBusyState::~FreedesktopBusyState() = default;

bool FreedesktopBusyState::fullScreenInFront() const
{
    // False also when there is no watcher; canTellFullScreen tells that case apart.
    return m_fullScreen && m_fullScreen->fullScreenInFront();
}

bool FreedesktopBusyState::onBattery() const
{
    return m_battery && m_battery->onBattery();
}

void FreedesktopBusyState::watch(bool fullScreen, bool battery)
{
    if (m_fullScreen)
        m_fullScreen->setWatching(fullScreen);
    if (m_battery)
        m_battery->setWatching(battery);
}
