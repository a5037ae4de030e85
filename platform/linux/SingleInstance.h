// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One copy of the program per login session. The claim is the well-known name on the
// session bus, which the bus releases when a copy dies, so a crash leaves nothing stale.
// Without a session bus, a lock file in the user's runtime folder stands in (a lock left by a
// dead process is taken over).

#include <QLockFile>
#include <QString>
#include <memory>

class SingleInstance {
public:
    static constexpr const char *kBusName = "com.lumiva.Wallpaper";

    // lockFolder: where the fallback lock lives; empty means $XDG_RUNTIME_DIR (or the temp folder).
    explicit SingleInstance(QString lockFolder = {});
    ~SingleInstance();

    // True when this process is now the one copy; false when another copy holds the claim.
    bool claim();
    bool onSessionBus() const { return m_onBus; }

private:
    QString m_lockFolder;
    bool m_onBus = false;
    std::unique_ptr<QLockFile> m_lock;
};
