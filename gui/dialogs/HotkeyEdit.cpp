// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/HotkeyEdit.h"

#include <QKeyEvent>

bool HotkeyEdit::movesFocus(const QKeyEvent &press)
{
    const Qt::KeyboardModifiers others = press.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return others == Qt::NoModifier && (press.key() == Qt::Key_Tab || press.key() == Qt::Key_Backtab);
}

bool HotkeyEdit::event(QEvent *event)
{
    // QKeySequenceEdit takes Tab as a key to record; here it leaves the field.
    if (event->type() == QEvent::KeyPress) {
        const auto &press = static_cast<const QKeyEvent &>(*event);
        if (movesFocus(press)) {
            const bool forward = press.key() == Qt::Key_Tab && !(press.modifiers() & Qt::ShiftModifier);
            focusNextPrevChild(forward);
            return true;
        }
    }
    return QKeySequenceEdit::event(event);
}
