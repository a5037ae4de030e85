#pragma once
// Freedesktop version: the autostart entry $XDG_CONFIG_HOME/autostart/LumivaWallpaper.desktop
// and the start counter in $XDG_CONFIG_HOME/LumivaWallpaper/RunTimes.

#include "platform/SessionStore.h"

class TXdgSessionStore final : public TSessionStore {
public:
    // configHome empty: $XDG_CONFIG_HOME, or ~/.config when that is unset or not absolute.
    explicit TXdgSessionStore(QString configHome = {});

    bool GetAutoRun(const QString &exePath) override;
    void SetAutoRun(bool on, const QString &exePath) override;
    int GetRunTimes() override;
    void SetRunTimes(int value) override;

    QString autostartFile() const;
    QString runTimesFile() const;

    static QString defaultConfigHome();

private:
    QString FConfigHome;
};
