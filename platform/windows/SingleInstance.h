// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One copy of the program per logon session: the named mutex "LumivaWallpaper" (in the
// session's own namespace). The system drops it with the last handle, so a copy that dies
// leaves nothing stale.

#include "platform/windows/WinHandle.h"

#include <QString>

class SingleInstance {
public:
    static constexpr const wchar_t *kMutexName = L"LumivaWallpaper";

    enum class Claim {
        Claimed,            // this process is now the one copy
        HeldByAnotherCopy,  // a mutex of the name exists: another copy runs
        // No mutex of the name can be had (the name belongs to an object of another kind):
        // whether another copy runs cannot be known.
        Unavailable,
    };

    // name: the mutex to claim; another one serves the tests.
    explicit SingleInstance(QString name = QString::fromWCharArray(kMutexName));

    // Claims the name; the claim lasts as long as this object. Asking again keeps it.
    Claim claim();
    // The Win32 error of the last claim that was Unavailable.
    DWORD error() const { return m_error; }

private:
    QString m_name;
    win::UniqueHandle m_mutex;
    DWORD m_error = ERROR_SUCCESS;
};
