// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Per-user state that lives outside the program's folder: whether the program starts
// with the session, and how often it has been started. One implementation per platform.

#include <QString>

class SessionStore {
public:
    virtual ~SessionStore() = default;

    // True when the autostart entry names exePath (compared without regard to case); false
    // when there is none or it cannot be read. Throws SessionStoreError when an entry reads
    // but is not a usable desktop entry.
    virtual bool autoRun(const QString &exePath) = 0;
    // Writes the autostart entry for exePath, or removes it. Throws SessionStoreError on failure.
    virtual void setAutoRun(bool on, const QString &exePath) = 0;

    // Number of starts so far; 0 whenever it cannot be read.
    virtual int runTimes() = 0;
    // Throws SessionStoreError on failure.
    virtual void setRunTimes(int value) = 0;

    // Removes what saves of the store's files cut short by a crash left behind (where it keeps
    // files). For the start, before anything is saved.
    virtual void removeStaleTemporaries() {}
};
