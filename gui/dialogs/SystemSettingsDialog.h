#pragma once
// The system settings dialog: start with the session, random order and the change interval.
// Shows the stored values; saving stores them and retimes the running change timer.

#include "ui_SystemSettingsDialog.h"

#include <QDialog>

class SystemSettingsDialog : public QDialog, public Ui::SystemSettingsDialog {
    Q_OBJECT

public:
    explicit SystemSettingsDialog(QWidget *owner);

    void showStoredSettings();
    void saveSettings();
    void closeWithoutSaving();

    // The field's value for a stored interval: whole minutes, within the field's range.
    static int intervalFieldValue(qint64 intervalMs);

protected:
    void showEvent(QShowEvent *event) override;
};
