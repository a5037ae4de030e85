#pragma once
// One copy of the program per logon session: the named mutex "LumivaWallpaper" (in the
// session's own namespace). The system drops it with the last handle, so a copy that dies
// leaves nothing stale.

#include "platform/windows/WinHandle.h"

#include <QString>

class SingleInstance {
public:
    static constexpr const wchar_t *kMutexName = L"LumivaWallpaper";

    // name: the mutex to claim; another one serves the tests.
    explicit SingleInstance(QString name = QString::fromWCharArray(kMutexName));

    // True when this process is now the one copy; false when another copy holds the claim
    // (or the mutex cannot be created at all). The claim lasts as long as this object.
    bool claim();

private:
    QString m_name;
    win::UniqueHandle m_mutex;
};
