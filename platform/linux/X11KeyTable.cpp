// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/X11KeyTable.h"

#include "platform/HotkeyKey.h"

#include <X11/keysym.h>
#include <xcb/xproto.h>

#include <array>
#include <utility>

namespace {

using KeyPair = std::pair<Qt::Key, std::uint32_t>;

// Translates a key text into the keysym and modifier mask that an X grab needs. x11KeyFor() has
// parseHotkey() read the text, keysymFor() picks the keysym by range or from the two tables, and
// maskFor() converts the modifiers. A key without an entry ends as nullopt, not as some default
// key.
constexpr std::array kNamedKeys{
    KeyPair{Qt::Key_Left, XK_Left},     KeyPair{Qt::Key_Up, XK_Up},
    KeyPair{Qt::Key_Right, XK_Right},   KeyPair{Qt::Key_Down, XK_Down},
    KeyPair{Qt::Key_Home, XK_Home},     KeyPair{Qt::Key_End, XK_End},
    KeyPair{Qt::Key_PageUp, XK_Prior},  KeyPair{Qt::Key_PageDown, XK_Next},
    KeyPair{Qt::Key_Insert, XK_Insert}, KeyPair{Qt::Key_Delete, XK_Delete},
    KeyPair{Qt::Key_Space, XK_space},   KeyPair{Qt::Key_Pause, XK_Pause},
    KeyPair{Qt::Key_Print, XK_Print},
};

constexpr std::array kKeypadOperators{
    KeyPair{Qt::Key_Asterisk, XK_KP_Multiply}, KeyPair{Qt::Key_Plus, XK_KP_Add},
    KeyPair{Qt::Key_Minus, XK_KP_Subtract},    KeyPair{Qt::Key_Slash, XK_KP_Divide},
    KeyPair{Qt::Key_Period, XK_KP_Decimal},
};

template <std::size_t N>
std::optional<std::uint32_t> lookUp(const std::array<KeyPair, N> &table, Qt::Key key)
{
    for (const auto &[qtKey, keysym] : table)
        if (qtKey == key)
            return keysym;
    // Not an error in itself: it tells the caller that the key cannot be a global key.
    return std::nullopt;
}

std::optional<std::uint32_t> keysymFor(const HotkeyKey &hotkey)
{
    const Qt::Key key = hotkey.key;
    // Decided first, because Qt uses the same key code for a digit on the keypad and in the main
    // row, while X has separate keysyms for them.
    if (hotkey.onKeypad()) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return XK_KP_0 + (key - Qt::Key_0);
        return lookUp(kKeypadOperators, key);
    }
    // The unshifted keysym: a grab is by key, Shift is a modifier of it.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + (key - Qt::Key_A);
    // Both Qt and X number the digits, letters and F keys without gaps, so the distance carries
    // over: Key_7 is 7 past Key_0 and gives XK_0 + 7, which is XK_7.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return XK_0 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return XK_F1 + (key - Qt::Key_F1);
    return lookUp(kNamedKeys, key);
}

std::uint16_t maskFor(Qt::KeyboardModifiers modifiers)
{
    // Ctrl+Alt gives 4 | 8 = 12. Modifiers not listed here, such as Qt's keypad flag, add no bit;
    // the keypad is already expressed by the keysym.
    std::uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

} // namespace

std::optional<X11Key> x11KeyFor(const QString &portableText)
{
    const std::optional<HotkeyKey> hotkey = parseHotkey(portableText);
    if (!hotkey)
        return std::nullopt;
    const std::optional<std::uint32_t> keysym = keysymFor(*hotkey);
    if (!keysym)
        return std::nullopt;
    return X11Key{*keysym, maskFor(hotkey->modifiers)};
}
