// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The field of a global key: records the combination pressed in it, except Tab and Shift+Tab,
// which move on to the next or previous control as in any other field, so that the dialog
// stays usable from the keyboard.

#include <QKeySequenceEdit>

class HotkeyEdit : public QKeySequenceEdit {
    Q_OBJECT

public:
    using QKeySequenceEdit::QKeySequenceEdit;

    // Whether a key press is Tab or Shift+Tab alone, which the field does not record.
    static bool movesFocus(const QKeyEvent &press);

protected:
    bool event(QEvent *event) override;
};
