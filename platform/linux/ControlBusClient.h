// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line's side of ControlBusObject: calls a command's method on the copy that holds
// the service name in this session and waits, within a bound, for its answer.

#include "base/RemoteCommand.h"

#include <QDBusConnection>

class ControlBusClient {
public:
    // Long enough for a large picture to be decoded on a slow machine.
    static constexpr int kDefaultTimeoutMs = 25000;

    explicit ControlBusClient(QDBusConnection bus = QDBusConnection::sessionBus(), int timeoutMs = kDefaultTimeoutMs);

    RemoteReply send(RemoteCommand command) const;

private:
    QDBusConnection m_bus;
    int m_timeoutMs;
};
