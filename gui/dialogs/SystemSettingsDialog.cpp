#include "gui/dialogs/SystemSettingsDialog.h"

#include "gui/dialogs/DialogSupport.h"
#include "gui/TrayWindow.h"
#include "core/Config.h"

#include <QShowEvent>

#include <algorithm>

namespace {
const QString kPrompt = QStringLiteral("提示");
constexpr int kMinMinutes = 1;
constexpr int kMaxMinutes = 100000000;
}

SystemSettingsDialog::SystemSettingsDialog(QWidget *owner)
    : QDialog(owner)
{
    dialogs::initResources();
    setupUi(this);
    setFont(dialogs::songTiFont(14));
    dialogs::fitLabelsToFonts(this);
    dialogs::fixWindow(this, 346, 203);
    seInterval->setRange(kMinMinutes, kMaxMinutes);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { dialogs::guard([this] { saveSettings(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { dialogs::guard([this] { closeWithoutSaving(); }); });
}

void SystemSettingsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        dialogs::guard([this] { showStoredSettings(); });
}

int SystemSettingsDialog::intervalFieldValue(qint64 intervalMs)
{
    // A hand-edited 0 or a negative value shows (and would be saved as) the minimum.
    if (intervalMs <= 0)
        return kMinMinutes;
    return static_cast<int>(std::clamp<qint64>(intervalMs / 60000, kMinMinutes, kMaxMinutes));
}

void SystemSettingsDialog::showStoredSettings()
{
    // A failure stops here: the fields below keep their design values.
    chkRawss->setChecked(config().autoRun());
    chkChangePicRandom->setChecked(config().changePicRandom());
    seInterval->setValue(intervalFieldValue(config().picChangeIntervalMs()));
}

void SystemSettingsDialog::saveSettings()
{
    // Read with the caret possibly still in the field (saved through the access key): a
    // number below the minimum becomes 1, never 0, which would stop the automatic change
    // while the menu shows it on.
    const int minutes = seInterval->committedValue();
    // In this order; a failing write stops the rest, so earlier settings stay written.
    config().setAutoRun(chkRawss->isChecked());
    config().setChangePicRandom(chkChangePicRandom->isChecked());
    config().setPicChangeIntervalMinutes(minutes);
    // A changed interval restarts a running timer; the same one leaves its countdown; a
    // paused timer only takes it.
    trayWindow->changeTimer->setInterval(config().picChangeIntervalMs());
    trayWindow->prompts().showInformation(this, kPrompt, QStringLiteral("保存成功！"));
}

void SystemSettingsDialog::closeWithoutSaving()
{
    reject();   // unsaved changes are dropped
}
