// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the process behind a window runs as a given user: the command window does what
// only the user who runs the program may ask of it (the window is visible to every program on
// the desktop, another user's among them).

#include "platform/windows/WinHandle.h"

#include <vector>

class SameUserCheck {
public:
    // The user this process runs as.
    SameUserCheck();
    // The user a sender must run as, as a security identifier's bytes (tests: another user).
    explicit SameUserCheck(std::vector<BYTE> user);

    // The process of sender runs as the user; false also when that cannot be told.
    bool allows(HWND sender) const;

    // The token user of process (opened for PROCESS_QUERY_LIMITED_INFORMATION at least);
    // empty when it cannot be read.
    static std::vector<BYTE> userOf(HANDLE process);

private:
    std::vector<BYTE> m_user;
};
