// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/PictureListDialog.h"
#include "ui_PictureListDialog.h"

#include "gui/dialogs/DialogSupport.h"
#include "gui/dialogs/OpenPictureDialog.h"
#include "gui/dialogs/PicturePreview.h"
#include "gui/Services.h"
#include "core/WallpaperEngine.h"

PictureListDialog::PictureListDialog(const DialogContext &context, QWidget *owner)
    : QDialog(owner)
    , m_ui(std::make_unique<Ui::PictureListDialog>())
    , m_context(context)
    , choosePictures(&OpenPictureDialog::choose)
{
    dialogs::initResources();
    m_ui->setupUi(this);
    setFont(dialogs::songTiFont(14));
    m_ui->lbPicFile->setFont(dialogs::faceFont(dialogs::arialFaces(), 14));
    m_ui->lbPicFile->setItemHeight(16);
    dialogs::fixWindow(this, 739, 510);

    connect(m_ui->btnAddPicFile, &QPushButton::clicked, this, [this] { dialogs::guard(m_context.prompts, [this] { addPictures(); }); });
    connect(m_ui->btnDeletePicFile, &QPushButton::clicked, this, [this] { dialogs::guard(m_context.prompts, [this] { removeSelectedPictures(); }); });
    connect(m_ui->lbPicFile, &PictureListBox::pictureClicked, this, [this] { dialogs::guard(m_context.prompts, [this] { previewFocusedPicture(); }); });
    connect(m_ui->btn1, &QPushButton::clicked, this, [this] { dialogs::guard(m_context.prompts, [this] { savePictureList(); }); });
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, [this] { dialogs::guard(m_context.prompts, [this] { closeWithoutSaving(); }); });

    dialogs::guard(m_context.prompts, [this] { loadPictureList(); });
    // Room to scroll sideways through long paths, also when the list could not be read.
    m_ui->lbPicFile->setHorizontalExtent(500);
}

void PictureListDialog::loadPictureList()
{
    // Start from the stored list, which may have been changed since the engine read it. When
    // it cannot be read, this throws before the list box is filled and the engine keeps its list.
    m_context.engine.reloadPicList();
    m_ui->lbPicFile->addItems(m_context.engine.picList());
}

void PictureListDialog::addPictures()
{
    // Whatever the user chose, as it is: duplicates, missing files and other kinds included.
    m_ui->lbPicFile->addItems(choosePictures(this));
}

void PictureListDialog::removeSelectedPictures()
{
    qDeleteAll(m_ui->lbPicFile->selectedItems());
}

void PictureListDialog::previewFocusedPicture()
{
    // Read again on every click; a file that cannot be shown leaves the last picture, silently.
    const QImage picture = loadPreviewPicture(m_ui->lbPicFile->currentText());
    if (!picture.isNull())
        m_ui->imgPreview->setPicture(picture);
}

void PictureListDialog::savePictureList()
{
    // The engine stores the list and takes it over; the cursor stays where it is and the
    // wallpaper does not change.
    m_context.engine.savePicList(m_ui->lbPicFile->items());
    m_context.prompts.showInformation(this, QString::fromUtf8(gui::kPromptCaption), QStringLiteral("保存成功！"));
}

void PictureListDialog::closeWithoutSaving()
{
    reject();   // unsaved edits are dropped
}

PictureListDialog::~PictureListDialog() = default;
