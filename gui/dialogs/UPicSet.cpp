#include "gui/dialogs/UPicSet.h"

#include "gui/dialogs/DialogSupport.h"
#include "gui/dialogs/PictureFileDialog.h"
#include "gui/dialogs/PicturePreview.h"
#include "gui/UMain.h"
#include "core/uWallPaper.h"

namespace {
const QString kPrompt = QStringLiteral("提示");
}

TfrmPicSet::TfrmPicSet(QWidget *owner)
    : QDialog(owner)
    , OpdPicFile(&TOpenPictureDialog::Choose)
{
    dialogs::InitResources();
    setupUi(this);
    setFont(dialogs::SongTiFont(14));
    lbPicFile->setFont(dialogs::FaceFont(dialogs::ArialFaces(), 14));
    lbPicFile->SetItemHeight(16);
    dialogs::FixWindow(this, 739, 510);

    connect(btnAddPicFile, &QPushButton::clicked, this, [this] { dialogs::Guard([this] { btnAddPicFileClick(); }); });
    connect(btnDeletePicFile, &QPushButton::clicked, this, [this] { dialogs::Guard([this] { btnDeletePicFileClick(); }); });
    connect(lbPicFile, &TPicListBox::Click, this, [this] { dialogs::Guard([this] { lbPicFileClick(); }); });
    connect(btn1, &QPushButton::clicked, this, [this] { dialogs::Guard([this] { btn1Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { dialogs::Guard([this] { BitBtn1Click(); }); });

    dialogs::Guard([this] { FormCreate(); });
    // Room to scroll sideways through long paths, also when the list could not be read.
    lbPicFile->SetHorizontalExtent(500);
}

void TfrmPicSet::FormCreate()
{
    // Start from the stored list, which may have been changed since the engine read it. When
    // it cannot be read, this throws before the list box is filled and the engine keeps its list.
    frmMain->FWallPaper->ReloadPicList();
    lbPicFile->addItems(frmMain->FWallPaper->GetPicList());
}

void TfrmPicSet::btnAddPicFileClick()
{
    // Whatever the user chose, as it is: duplicates, missing files and other kinds included.
    lbPicFile->addItems(OpdPicFile(this));
}

void TfrmPicSet::btnDeletePicFileClick()
{
    qDeleteAll(lbPicFile->selectedItems());
}

void TfrmPicSet::lbPicFileClick()
{
    // Read again on every click; a file that cannot be shown leaves the last picture, silently.
    const QImage picture = LoadPreviewPicture(lbPicFile->CurrentText());
    if (!picture.isNull())
        imgPreview->SetPicture(picture);
}

void TfrmPicSet::btn1Click()
{
    // The engine stores the list and takes it over; the cursor stays where it is and the
    // wallpaper does not change.
    frmMain->FWallPaper->SavePicList(lbPicFile->Items());
    frmMain->Prompts().ShowInformation(this, kPrompt, QStringLiteral("保存成功！"));
}

void TfrmPicSet::BitBtn1Click()
{
    reject();   // unsaved edits are dropped
}
