#include "gui/dialogs/UsystemSet.h"

#include "gui/dialogs/DialogSupport.h"
#include "gui/UMain.h"
#include "core/uConfig.h"

#include <QShowEvent>

#include <algorithm>

namespace {
const QString kPrompt = QStringLiteral("提示");
constexpr int kMinMinutes = 1;
constexpr int kMaxMinutes = 100000000;
}

TfrmSystemSet::TfrmSystemSet(QWidget *owner)
    : QDialog(owner)
{
    dialogs::InitResources();
    setupUi(this);
    setFont(dialogs::SongTiFont(14));
    dialogs::FitLabelsToFonts(this);
    dialogs::FixWindow(this, 346, 203);
    seInterval->setRange(kMinMinutes, kMaxMinutes);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { dialogs::Guard([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { dialogs::Guard([this] { BitBtn2Click(); }); });
}

void TfrmSystemSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        dialogs::Guard([this] { FormShow(); });
}

int TfrmSystemSet::IntervalFieldValue(qint64 intervalMs)
{
    // A hand-edited 0 or a negative value shows (and would be saved as) the minimum.
    if (intervalMs <= 0)
        return kMinMinutes;
    return static_cast<int>(std::clamp<qint64>(intervalMs / 60000, kMinMinutes, kMaxMinutes));
}

void TfrmSystemSet::FormShow()
{
    // A failure stops here: the fields below keep their design values.
    chkRawss->setChecked(GetConfig().GetAutoRun());
    chkChangePicRandom->setChecked(GetConfig().GetChangePicRandom());
    seInterval->setValue(IntervalFieldValue(GetConfig().GetPicChangeIntervalMs()));
}

void TfrmSystemSet::BitBtn1Click()
{
    // Read with the caret possibly still in the field (saved through the access key): a
    // number below the minimum becomes 1, never 0, which would stop the automatic change
    // while the menu shows it on.
    const int minutes = seInterval->CommittedValue();
    // In this order; a failing write stops the rest, so earlier settings stay written.
    GetConfig().SetAutoRun(chkRawss->isChecked());
    GetConfig().SetChangePicRandom(chkChangePicRandom->isChecked());
    GetConfig().SetPicChangeIntervalMinutes(minutes);
    // A changed interval restarts a running timer; the same one leaves its countdown; a
    // paused timer only takes it.
    frmMain->TimerCwp->SetInterval(GetConfig().GetPicChangeIntervalMs());
    frmMain->Prompts().ShowInformation(this, kPrompt, QStringLiteral("保存成功！"));
}

void TfrmSystemSet::BitBtn2Click()
{
    reject();   // unsaved changes are dropped
}
