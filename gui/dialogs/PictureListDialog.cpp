#include "gui/dialogs/PictureListDialog.h"

#include "gui/dialogs/DialogSupport.h"
#include "gui/dialogs/OpenPictureDialog.h"
#include "gui/dialogs/PicturePreview.h"
#include "gui/TrayWindow.h"
#include "core/WallpaperEngine.h"

namespace {
const QString kPrompt = QStringLiteral("提示");
}

PictureListDialog::PictureListDialog(QWidget *owner)
    : QDialog(owner)
    , choosePictures(&OpenPictureDialog::choose)
{
    dialogs::initResources();
    setupUi(this);
    setFont(dialogs::songTiFont(14));
    lbPicFile->setFont(dialogs::faceFont(dialogs::arialFaces(), 14));
    lbPicFile->setItemHeight(16);
    dialogs::fixWindow(this, 739, 510);

    connect(btnAddPicFile, &QPushButton::clicked, this, [this] { dialogs::guard([this] { addPictures(); }); });
    connect(btnDeletePicFile, &QPushButton::clicked, this, [this] { dialogs::guard([this] { removeSelectedPictures(); }); });
    connect(lbPicFile, &PictureListBox::pictureClicked, this, [this] { dialogs::guard([this] { previewFocusedPicture(); }); });
    connect(btn1, &QPushButton::clicked, this, [this] { dialogs::guard([this] { savePictureList(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { dialogs::guard([this] { closeWithoutSaving(); }); });

    dialogs::guard([this] { loadPictureList(); });
    // Room to scroll sideways through long paths, also when the list could not be read.
    lbPicFile->setHorizontalExtent(500);
}

void PictureListDialog::loadPictureList()
{
    // Start from the stored list, which may have been changed since the engine read it. When
    // it cannot be read, this throws before the list box is filled and the engine keeps its list.
    trayWindow->m_engine->reloadPicList();
    lbPicFile->addItems(trayWindow->m_engine->picList());
}

void PictureListDialog::addPictures()
{
    // Whatever the user chose, as it is: duplicates, missing files and other kinds included.
    lbPicFile->addItems(choosePictures(this));
}

void PictureListDialog::removeSelectedPictures()
{
    qDeleteAll(lbPicFile->selectedItems());
}

void PictureListDialog::previewFocusedPicture()
{
    // Read again on every click; a file that cannot be shown leaves the last picture, silently.
    const QImage picture = loadPreviewPicture(lbPicFile->currentText());
    if (!picture.isNull())
        imgPreview->setPicture(picture);
}

void PictureListDialog::savePictureList()
{
    // The engine stores the list and takes it over; the cursor stays where it is and the
    // wallpaper does not change.
    trayWindow->m_engine->savePicList(lbPicFile->items());
    trayWindow->prompts().showInformation(this, kPrompt, QStringLiteral("保存成功！"));
}

void PictureListDialog::closeWithoutSaving()
{
    reject();   // unsaved edits are dropped
}
