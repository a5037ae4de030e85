// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows version: the Run value "LumivaWallpaper" (REG_SZ, the executable's full path without
// quotes) under HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run, and the start
// counter "RunTimes" (REG_DWORD) under HKEY_CURRENT_USER\Software\LumivaWallpaper.

#include "platform/SessionStore.h"

class RegistrySessionStore final : public SessionStore {
public:
    static constexpr const wchar_t *kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    static constexpr const wchar_t *kOwnKey = L"Software\\LumivaWallpaper";

    // The two key paths under HKEY_CURRENT_USER; other ones serve the tests.
    explicit RegistrySessionStore(QString runKey = QString::fromWCharArray(kRunKey),
                                  QString ownKey = QString::fromWCharArray(kOwnKey));

    bool autoRun(const QString &exePath) override;
    void setAutoRun(bool on, const QString &exePath) override;
    int runTimes() override;
    void setRunTimes(int value) override;

private:
    QString m_runKey;
    QString m_ownKey;
};
