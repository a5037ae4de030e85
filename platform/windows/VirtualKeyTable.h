// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which virtual key and MOD_* flags a global key is, for RegisterHotKey.

#include <QString>

#include <optional>

struct VirtualKey {
    unsigned int vk;
    // MOD_ALT, MOD_CONTROL, MOD_SHIFT and MOD_WIN (Qt's Meta); never MOD_NOREPEAT.
    unsigned int modifiers;
};

// Letters, digits, F1–F24, arrows, Home/End/PgUp/PgDown/Ins/Del, Space, Pause, Print and the
// keypad's digits and operators; nothing for any other key or text (see parseHotkey).
std::optional<VirtualKey> virtualKeyFor(const QString &portableText);
