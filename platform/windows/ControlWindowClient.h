// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line's side of ControlMessageWindow: finds the running copy's window, sends it
// the command as WM_COPYDATA and waits, within a bound, for the answer; a failure's text comes
// back to a message-only window of its own.

#include "base/RemoteCommand.h"

class ControlWindowClient {
public:
    // Long enough for a large picture to be decoded on a slow machine.
    static constexpr unsigned kDefaultTimeoutMs = 25000;

    explicit ControlWindowClient(unsigned timeoutMs = kDefaultTimeoutMs);

    RemoteReply send(RemoteCommand command) const;
    // The same with the command's word as it is (tests: words no copy knows).
    RemoteReply sendWord(const QString &word) const;

private:
    unsigned m_timeoutMs;
};
