// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Freedesktop version: the autostart entry $XDG_CONFIG_HOME/autostart/LumivaWallpaper.desktop
// and the start counter in $XDG_CONFIG_HOME/LumivaWallpaper/RunTimes.

#include "platform/SessionStore.h"

class XdgSessionStore final : public SessionStore {
public:
    // configHome empty: $XDG_CONFIG_HOME, or ~/.config when that is unset or not absolute.
    explicit XdgSessionStore(QString configHome = {});

    bool autoRun(const QString &exePath) override;
    void setAutoRun(bool on, const QString &exePath) override;
    int runTimes() override;
    void setRunTimes(int value) override;
    void removeStaleTemporaries() override;

    QString autostartFile() const;
    QString runTimesFile() const;

    static QString defaultConfigHome();

private:
    QString m_configHome;
};
