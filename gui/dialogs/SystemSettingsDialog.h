// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system settings dialog: start with the session, random order, the change interval, a
// picture per monitor and how a picture fills its monitor, the global key of "下一个", and
// whether the automatic change waits while a full-screen program runs or on battery.
// Shows the stored values; saving stores them and retimes the running change timer.

#include "gui/DialogContext.h"

#include <QDialog>
#include <memory>

namespace Ui {
class SystemSettingsDialog;
}

class SystemSettingsDialog : public QDialog {
    Q_OBJECT

public:
    SystemSettingsDialog(const DialogContext &context, QWidget *owner);
    ~SystemSettingsDialog() override;

    void showStoredSettings();
    void saveSettings();
    void closeWithoutSaving();

    // The field's value for a stored interval: whole minutes, within the field's range.
    static int intervalFieldValue(qint64 intervalMs);

    // What the status label says for a key that did not take; empty when it took.
    static QString hotkeyProblem(HotkeyResult result);

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::SystemSettingsDialog> m_ui;
    DialogContext m_context;
    // What the per-monitor fields showed: saving writes only the ones the user changed.
    bool m_shownPerMonitor = false;
    int m_shownPosition = 0;
    QString m_shownHotkey;
    bool m_shownPauseFullScreen = false;
    bool m_shownPauseOnBattery = false;

    // Keeps the field to one key combination.
    void keepFirstCombination();
    // No global keys on this desktop: the field is shown, greyed, with a note.
    void disableHotkey();
    // The key the user changed, held and stored; false when it did not take (the old key is
    // then held and stored still).
    bool saveHotkey();
    void savePauseSettings();
};
