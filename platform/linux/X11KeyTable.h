// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which X keysym and core modifier mask a global key is, for a grab on the root window.

#include <QString>

#include <cstdint>
#include <optional>

struct X11Key {
    std::uint32_t keysym;
    // Shift, Control, Mod1 (Alt) and Mod4 (Super, Qt's Meta), as in a key event's state.
    std::uint16_t modifiers;
};

// Letters, digits, F1–F24, arrows, Home/End/PgUp/PgDown/Ins/Del, Space, Pause, Print and the
// keypad's digits and operators; nothing for any other key or text (see parseHotkey).
std::optional<X11Key> x11KeyFor(const QString &portableText);
