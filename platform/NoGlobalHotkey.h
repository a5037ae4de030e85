// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A desktop that gives a program no global keys (a Wayland session without the portal's
// global shortcuts, or an unknown platform).

#include "platform/GlobalHotkey.h"

class NoGlobalHotkey final : public GlobalHotkey {
public:
    using GlobalHotkey::GlobalHotkey;

    bool isSupported() const override { return false; }
    HotkeyResult setKey(const QString &key) override
    {
        return key.isEmpty() ? HotkeyResult::Cleared : HotkeyResult::Unsupported;
    }
};
