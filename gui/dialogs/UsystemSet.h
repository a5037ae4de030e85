#pragma once
// The system settings dialog: start with the session, random order and the change interval.
// Shows the stored values; saving stores them and retimes the running change timer.

#include "ui_UsystemSet.h"

#include <QDialog>

class TfrmSystemSet : public QDialog, public Ui::TfrmSystemSet {
    Q_OBJECT

public:
    explicit TfrmSystemSet(QWidget *owner);

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

    // The field's value for a stored interval: whole minutes, within the field's range.
    static int IntervalFieldValue(qint64 intervalMs);

protected:
    void showEvent(QShowEvent *event) override;
};
