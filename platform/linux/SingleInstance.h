#pragma once
// One copy of the program per login session. The claim is the well-known name on the
// session bus, which the bus releases when a copy dies, so a crash leaves nothing stale.
// Without a session bus, a lock file in the user's runtime folder stands in (a lock left by a
// dead process is taken over).

#include <QLockFile>
#include <QString>
#include <memory>

class TSingleInstance {
public:
    static constexpr const char *kBusName = "com.lumiva.Wallpaper";

    // lockFolder: where the fallback lock lives; empty means $XDG_RUNTIME_DIR (or the temp folder).
    explicit TSingleInstance(QString lockFolder = {});
    ~TSingleInstance();

    // True when this process is now the one copy; false when another copy holds the claim.
    bool Claim();
    bool OnSessionBus() const { return FOnBus; }

private:
    QString FLockFolder;
    bool FOnBus = false;
    std::unique_ptr<QLockFile> FLock;
};
