// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A global key as the user wrote it (QKeySequence's portable text), taken apart into the key and
// its modifiers, for the platforms' own tables of keys they can hold.

#include <QString>
#include <Qt>

#include <optional>

struct HotkeyKey {
    Qt::Key key;
    // Shift, Ctrl, Alt, Meta and Keypad only.
    Qt::KeyboardModifiers modifiers;

    bool onKeypad() const { return modifiers.testFlag(Qt::KeypadModifier); }
};

// The one key combination text names ("Ctrl+Alt+N", "Num+5", "F12"); nothing for an empty or
// unreadable text, for a sequence of several combinations, and for a key that would swallow
// ordinary typing everywhere: a letter, digit, space, arrow or editing key without Ctrl, Alt or
// Meta. F1–F24, Pause and Print may stand alone.
std::optional<HotkeyKey> parseHotkey(const QString &text);
