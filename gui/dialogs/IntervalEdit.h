// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The number field of the change interval: whole minutes, typed as digits only. A number
// below the minimum is raised to it when the field is read, not put back to the last value.

#include <QSpinBox>

class IntervalEdit : public QSpinBox {
    Q_OBJECT

public:
    explicit IntervalEdit(QWidget *parent = nullptr);

    // The value as typed so far, clamped into the range: also when the caret is still in the
    // field and the text has not been taken over yet.
    int committedValue();

protected:
    QValidator::State validate(QString &text, int &pos) const override;
};
