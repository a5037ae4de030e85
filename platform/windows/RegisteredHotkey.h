// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A global key on Windows: RegisterHotKey on a message-only window of its own, which gets
// WM_HOTKEY whatever window has the focus. A key another program registered first fails with
// ERROR_HOTKEY_ALREADY_REGISTERED: Taken. MOD_NOREPEAT: holding the key down counts once.

#include "platform/GlobalHotkey.h"
#include "platform/windows/WinHandle.h"

class RegisteredHotkey final : public GlobalHotkey {
    Q_OBJECT

public:
    // Creates the window on the calling thread, whose event loop then carries the presses.
    explicit RegisteredHotkey(QObject *parent = nullptr);
    ~RegisteredHotkey() override;

    bool isSupported() const override { return m_window != nullptr; }
    HotkeyResult setKey(const QString &key) override;

private:
    static constexpr int kHotkeyId = 1;
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void release();

    win::UniqueHwnd m_window;
    bool m_registered = false;
};
