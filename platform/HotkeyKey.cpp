// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HotkeyKey.h"

#include <QKeySequence>

namespace {

bool standsAlone(Qt::Key key)
{
    // Relies on Qt numbering F1 to F24 without gaps; F25 and above need a commanding modifier.
    return (key >= Qt::Key_F1 && key <= Qt::Key_F24) || key == Qt::Key_Pause || key == Qt::Key_Print;
}

} // namespace

std::optional<HotkeyKey> parseHotkey(const QString &text)
{
    const QKeySequence sequence = QKeySequence::fromString(text.trimmed(), QKeySequence::PortableText);
    // An empty text counts 0 and "Ctrl+K, Ctrl+C" counts 2; past this test, reading element 0 is
    // valid.
    if (sequence.count() != 1)
        return std::nullopt;
    const QKeyCombination combination = sequence[0];
    const Qt::Key key = combination.key();
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (key == Qt::Key_unknown || key == 0)
        return std::nullopt;
    constexpr Qt::KeyboardModifiers known = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier
                                            | Qt::MetaModifier | Qt::KeypadModifier;
    if (modifiers & ~known)
        return std::nullopt;
    constexpr Qt::KeyboardModifiers commanding = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Shift is accepted but does not count as commanding: "Shift+A" is refused, since it is
    // ordinary typing, while "Shift+F5" passes through standsAlone.
    if (!(modifiers & commanding) && !standsAlone(key))
        return std::nullopt;
    return HotkeyKey{key, modifiers};
}
