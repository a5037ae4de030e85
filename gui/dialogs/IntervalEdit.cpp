// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/IntervalEdit.h"

#include <QLineEdit>

IntervalEdit::IntervalEdit(QWidget *parent)
    : QSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int IntervalEdit::committedValue()
{
    // Takes over the typed text; text that is not a number in range becomes the nearest
    // bound (the minimum for an empty field or 0).
    interpretText();
    return qBound(minimum(), value(), maximum());
}

QValidator::State IntervalEdit::validate(QString &text, int &pos) const
{
    for (const QChar c : std::as_const(text)) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QValidator::Invalid;
    }
    return QSpinBox::validate(text, pos);
}
