// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/SystemSettingsDialog.h"
#include "ui_SystemSettingsDialog.h"

#include "gui/dialogs/DialogSupport.h"
#include "gui/Services.h"
#include "core/Config.h"

#include <QKeySequenceEdit>
#include <QShowEvent>

#include <algorithm>

namespace {
constexpr int kMinMinutes = 1;
constexpr int kMaxMinutes = 100000000;
}

SystemSettingsDialog::SystemSettingsDialog(const DialogContext &context, QWidget *owner)
    : QDialog(owner)
    , m_ui(std::make_unique<Ui::SystemSettingsDialog>())
    , m_context(context)
{
    dialogs::initResources();
    m_ui->setupUi(this);
#ifdef Q_OS_WIN
    // Windows users know the box by the program's own caption.
    m_ui->chkRawss->setText(QStringLiteral("启动WINDOWS时启动"));
#endif
    setFont(dialogs::songTiFont(14));
    dialogs::fitLabelsToFonts(this);
    dialogs::fixWindow(this, 346, 465);
    // The group's frame is as wide as the style draws it (Fusion 3 px, Windows 1 px): its
    // fields line up with those placed by hand in the group above whatever the style.
    QMargins margins = m_ui->monitorsLayout->contentsMargins();
    margins.setLeft(m_ui->chkRawss->x() - m_ui->grpMonitors->contentsMargins().left());
    m_ui->monitorsLayout->setContentsMargins(margins);
    m_ui->seInterval->setRange(kMinMinutes, kMaxMinutes);
    QMargins busyMargins = m_ui->busyLayout->contentsMargins();
    busyMargins.setLeft(margins.left());
    m_ui->busyLayout->setContentsMargins(busyMargins);
    // An empty status keeps its line, so that a message does not push the boxes down.
    m_ui->lblHotkeyStatus->setMinimumHeight(m_ui->lblHotkeyStatus->fontMetrics().height());
    m_ui->lblFullScreenNote->setVisible(!m_context.fullScreenDetectable);
    if (!m_context.setNextPictureHotkey)
        disableHotkey();
    // Queued: the field emits from inside its own key handling, which must be over before
    // its sequence is set anew.
    connect(m_ui->keNextPictureHotkey, &QKeySequenceEdit::keySequenceChanged, this,
            [this] { keepFirstCombination(); }, Qt::QueuedConnection);

    connect(m_ui->BitBtn1, &QPushButton::clicked, this, [this] { dialogs::guard(m_context.prompts, [this] { saveSettings(); }); });
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, [this] { dialogs::guard(m_context.prompts, [this] { closeWithoutSaving(); }); });
}

void SystemSettingsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        dialogs::guard(m_context.prompts, [this] { showStoredSettings(); });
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
    m_ui->chkRawss->setChecked(m_context.settings.autoRun());
    m_ui->chkChangePicRandom->setChecked(m_context.settings.changePicRandom());
    m_ui->seInterval->setValue(intervalFieldValue(m_context.settings.picChangeIntervalMs()));
    m_shownPerMonitor = m_context.settings.picPerMonitor();
    m_ui->chkPicPerMonitor->setChecked(m_shownPerMonitor);
    // The desktop's own placement (no position stored) shows as the first item, Fill.
    m_shownPosition = int(m_context.settings.picPosition().value_or(PicturePosition::Fill));
    m_ui->cbPicPosition->setCurrentIndex(m_shownPosition);
    m_shownHotkey = m_context.settings.nextPictureHotkey();
    m_ui->keNextPictureHotkey->setKeySequence(QKeySequence(m_shownHotkey, QKeySequence::PortableText));
    m_shownPauseFullScreen = m_context.settings.pauseWhenFullScreen();
    m_ui->chkPauseWhenFullScreen->setChecked(m_shownPauseFullScreen);
    m_shownPauseOnBattery = m_context.settings.pauseOnBattery();
    m_ui->chkPauseOnBattery->setChecked(m_shownPauseOnBattery);
}

void SystemSettingsDialog::keepFirstCombination()
{
    const QKeySequence keys = m_ui->keNextPictureHotkey->keySequence();
    if (keys.count() > 1)
        m_ui->keNextPictureHotkey->setKeySequence(QKeySequence(keys[0]));
}

void SystemSettingsDialog::disableHotkey()
{
    m_ui->keNextPictureHotkey->setEnabled(false);
    m_ui->lblNextPictureHotkey->setEnabled(false);
    m_ui->lblHotkeyStatus->setText(QStringLiteral("此桌面不支持全局快捷键"));
}

QString SystemSettingsDialog::hotkeyProblem(HotkeyResult result)
{
    switch (result) {
    case HotkeyResult::Registered:
    case HotkeyResult::Cleared:
        break;
    case HotkeyResult::Taken:
        return QStringLiteral("该快捷键已被占用，未保存，请换一个。");
    case HotkeyResult::Unsupported:
        return QStringLiteral("此桌面不支持全局快捷键");
    case HotkeyResult::Invalid:
        return QStringLiteral("无法使用该快捷键，未保存，请换一个。");
    }
    return {};
}

bool SystemSettingsDialog::saveHotkey()
{
    const QString key = m_ui->keNextPictureHotkey->keySequence().toString(QKeySequence::PortableText);
    if (key == m_shownHotkey || !m_context.setNextPictureHotkey)
        return true;
    const HotkeyResult result = m_context.setNextPictureHotkey(key);
    const QString problem = hotkeyProblem(result);
    if (!problem.isEmpty()) {
        // A key that does not work is not stored: the one before stays, held again.
        m_context.setNextPictureHotkey(m_shownHotkey);
        if (result == HotkeyResult::Unsupported)
            disableHotkey();
        m_ui->lblHotkeyStatus->setText(problem);
        return false;
    }
    m_context.settings.setNextPictureHotkey(key);
    m_shownHotkey = key;
    m_ui->lblHotkeyStatus->clear();
    return true;
}

void SystemSettingsDialog::savePauseSettings()
{
    const bool fullScreen = m_ui->chkPauseWhenFullScreen->isChecked();
    if (fullScreen != m_shownPauseFullScreen) {
        m_context.settings.setPauseWhenFullScreen(fullScreen);
        m_shownPauseFullScreen = fullScreen;
    }
    const bool battery = m_ui->chkPauseOnBattery->isChecked();
    if (battery != m_shownPauseOnBattery) {
        m_context.settings.setPauseOnBattery(battery);
        m_shownPauseOnBattery = battery;
    }
    if (m_context.pauseSettingsChanged)
        m_context.pauseSettingsChanged();
}

void SystemSettingsDialog::saveSettings()
{
    // Read with the caret possibly still in the field (saved through the access key): a
    // number below the minimum becomes 1, never 0, which would stop the automatic change
    // while the menu shows it on.
    const int minutes = m_ui->seInterval->committedValue();
    // In this order; a failing write stops the rest, so earlier settings stay written.
    m_context.settings.setAutoRun(m_ui->chkRawss->isChecked());
    m_context.settings.setChangePicRandom(m_ui->chkChangePicRandom->isChecked());
    m_context.settings.setPicChangeIntervalMinutes(minutes);
    // Only what the user changed: a file without these keys keeps the behaviour it had.
    const bool perMonitor = m_ui->chkPicPerMonitor->isChecked();
    if (perMonitor != m_shownPerMonitor) {
        m_context.settings.setPicPerMonitor(perMonitor);
        m_shownPerMonitor = perMonitor;
    }
    const int position = m_ui->cbPicPosition->currentIndex();
    if (position != m_shownPosition) {
        m_context.settings.setPicPosition(PicturePosition(position));
        m_shownPosition = position;
    }
    savePauseSettings();
    // A changed interval restarts a running timer; the same one leaves its countdown; a
    // paused timer only takes it.
    m_context.retimeChangeTimer(m_context.settings.picChangeIntervalMs());
    // A key that did not take says so in the dialog, which stays open for another one; the
    // rest is saved all the same.
    if (saveHotkey())
        m_context.prompts.showInformation(this, QString::fromUtf8(gui::kPromptCaption), QStringLiteral("保存成功！"));
}

void SystemSettingsDialog::closeWithoutSaving()
{
    reject();   // unsaved changes are dropped
}

SystemSettingsDialog::~SystemSettingsDialog() = default;
