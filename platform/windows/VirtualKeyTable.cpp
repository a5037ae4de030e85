// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/VirtualKeyTable.h"

#include "platform/HotkeyKey.h"

#include <windows.h>

#include <array>
#include <utility>

namespace {

using KeyPair = std::pair<Qt::Key, unsigned int>;

constexpr std::array kNamedKeys{
    KeyPair{Qt::Key_Left, VK_LEFT},     KeyPair{Qt::Key_Up, VK_UP},
    KeyPair{Qt::Key_Right, VK_RIGHT},   KeyPair{Qt::Key_Down, VK_DOWN},
    KeyPair{Qt::Key_Home, VK_HOME},     KeyPair{Qt::Key_End, VK_END},
    KeyPair{Qt::Key_PageUp, VK_PRIOR},  KeyPair{Qt::Key_PageDown, VK_NEXT},
    KeyPair{Qt::Key_Insert, VK_INSERT}, KeyPair{Qt::Key_Delete, VK_DELETE},
    KeyPair{Qt::Key_Space, VK_SPACE},   KeyPair{Qt::Key_Pause, VK_PAUSE},
    KeyPair{Qt::Key_Print, VK_SNAPSHOT},
};

constexpr std::array kKeypadOperators{
    KeyPair{Qt::Key_Asterisk, VK_MULTIPLY}, KeyPair{Qt::Key_Plus, VK_ADD},
    KeyPair{Qt::Key_Minus, VK_SUBTRACT},    KeyPair{Qt::Key_Slash, VK_DIVIDE},
    KeyPair{Qt::Key_Period, VK_DECIMAL},
};

template <std::size_t N>
std::optional<unsigned int> lookUp(const std::array<KeyPair, N> &table, Qt::Key key)
{
    for (const auto &[qtKey, vk] : table)
        if (qtKey == key)
            return vk;
    return std::nullopt;
}

std::optional<unsigned int> vkFor(const HotkeyKey &hotkey)
{
    const Qt::Key key = hotkey.key;
    if (hotkey.onKeypad()) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return VK_NUMPAD0 + (key - Qt::Key_0);
        return lookUp(kKeypadOperators, key);
    }
    // The letters' and digits' virtual keys are their upper-case ASCII codes, as Qt's keys.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<unsigned int>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    return lookUp(kNamedKeys, key);
}

unsigned int flagsFor(Qt::KeyboardModifiers modifiers)
{
    unsigned int flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= MOD_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MOD_CONTROL;
    if (modifiers & Qt::AltModifier)
        flags |= MOD_ALT;
    if (modifiers & Qt::MetaModifier)
        flags |= MOD_WIN;
    return flags;
}

} // namespace

std::optional<VirtualKey> virtualKeyFor(const QString &portableText)
{
    const std::optional<HotkeyKey> hotkey = parseHotkey(portableText);
    if (!hotkey)
        return std::nullopt;
    const std::optional<unsigned int> vk = vkFor(*hotkey);
    if (!vk)
        return std::nullopt;
    return VirtualKey{*vk, flagsFor(hotkey->modifiers)};
}
