// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/PictureListDialog.h"
#include "ui_PictureListDialog.h"

#include "gui/dialogs/DialogSupport.h"
#include "gui/dialogs/FolderScanJob.h"
#include "gui/dialogs/OpenPictureDialog.h"
#include "gui/dialogs/PicturePreview.h"
#include "gui/Services.h"
#include "core/WallpaperEngine.h"

#include <QProgressDialog>
#include <QStyle>

#include <algorithm>

namespace {

// How the file system compares names, for telling whether a found file is listed already.
#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

} // namespace

PictureListDialog::PictureListDialog(const DialogContext &context, QWidget *owner)
    : QDialog(owner)
    , choosePictures(&OpenPictureDialog::choose)
    , chooseFolder(&OpenPictureDialog::chooseFolder)
    , m_ui(std::make_unique<Ui::PictureListDialog>())
    , m_context(context)
{
    dialogs::initResources();
    m_ui->setupUi(this);
    setFont(dialogs::songTiFont(14));
    m_ui->lbPicFile->setFont(dialogs::faceFont(dialogs::arialFaces(), 14));
    m_ui->lbPicFile->setItemHeight(16);
    dialogs::fixWindow(this, 739, 510);

    m_appendTimer.setSingleShot(true);
    m_appendTimer.setInterval(0);
    connect(&m_appendTimer, &QTimer::timeout, this, &PictureListDialog::appendPendingChunk);

    connect(m_ui->btnAddPicFile, &QPushButton::clicked, this, [this] { dialogs::guard(m_context.prompts, [this] { addPictures(); }); });
    m_ui->btnAddPicFolder->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    connect(m_ui->btnAddPicFolder, &QPushButton::clicked, this, [this] { dialogs::guard(m_context.prompts, [this] { addFolder(); }); });
    connect(m_ui->lbPicFile, &PictureListBox::pathsDropped, this, [this](const QStringList &paths) {
        dialogs::guard(m_context.prompts, [this, &paths] { addPicturesIn(paths); });
    });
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

void PictureListDialog::addFolder()
{
    const QString folder = chooseFolder(this);
    if (!folder.isEmpty())
        addPicturesIn({folder});
}

void PictureListDialog::addPicturesIn(const QStringList &paths)
{
    if (isAddingFolders() || paths.isEmpty())
        return;
    m_adding = true;
    m_scanCancelled = false;
    m_addedFrom = m_ui->lbPicFile->count();
    setListEditable(false);
    m_scan = new FolderScanJob(paths, m_ui->lbPicFile->items(), kPathCase, this);
    connect(m_scan, &FolderScanJob::progressed, this, &PictureListDialog::showScanProgress);
    connect(m_scan, &FolderScanJob::finished, this, &PictureListDialog::finishScan);

    // Shown only when adding takes a while: a small folder is added without a flash.
    m_scanProgress = new QProgressDialog(this);
    m_scanProgress->setWindowTitle(QStringLiteral("添加文件夹"));
    m_scanProgress->setWindowModality(Qt::WindowModal);
    m_scanProgress->setLabelText(QStringLiteral("正在添加文件夹…"));
    m_scanProgress->setCancelButtonText(QStringLiteral("取消"));
    m_scanProgress->setRange(0, 0);   // how much is left is not known: a busy bar
    m_scanProgress->setAutoClose(false);
    m_scanProgress->setAutoReset(false);
    m_scanProgress->setMinimumWidth(320);
    m_scanProgress->setMinimumDuration(int(progressDelay.count()));
    connect(m_scanProgress, &QProgressDialog::canceled, this, &PictureListDialog::cancelAdding);
    if (progressDelay <= std::chrono::milliseconds::zero())
        m_scanProgress->show();
    else
        m_scanProgress->setValue(0);   // the value at the start starts the delay
}

void PictureListDialog::showScanProgress(const PictureFolderScan::Progress &progress)
{
    if (m_scanProgress)
        m_scanProgress->setLabelText(QStringLiteral("正在添加文件夹…\n已找到 %1 张图片（已查看 %2 个文件夹）")
                                         .arg(progress.pictures).arg(progress.folders));
}

void PictureListDialog::done(int result)
{
    cancelAdding();   // a closed dialog takes no more pictures
    QDialog::done(result);
}

void PictureListDialog::cancelAdding()
{
    // Nothing of this folder stays in the list. While the worker still reads, its answer
    // is dropped when it comes; the buttons wait for it.
    if (!m_adding)
        return;
    m_scanCancelled = true;
    if (m_scanProgress)
        m_scanProgress->hide();
    if (m_scan) {
        m_scan->cancel();
        return;
    }
    m_appendTimer.stop();
    const int added = m_ui->lbPicFile->count() - m_addedFrom;
    if (added > 0)
        m_ui->lbPicFile->model()->removeRows(m_addedFrom, added);
    endAdding();
}

void PictureListDialog::finishScan(const QStringList &found, bool cancelled)
{
    m_scan->deleteLater();   // it is still delivering this signal
    m_scan = nullptr;
    if (cancelled || m_scanCancelled) {
        endAdding();
        return;
    }
    m_pending = found;
    m_pendingNext = 0;
    if (m_scanProgress)
        m_scanProgress->setLabelText(QStringLiteral("正在添加文件夹…\n已找到 %1 张图片").arg(found.size()));
    appendPendingChunk();
}

void PictureListDialog::appendPendingChunk()
{
    // A block of rows at a time, the event loop running in between: a hundred thousand
    // items take a good part of a second to make, which would freeze the window.
    // min, not clamp: an empty find leaves nothing to add, below the chunk's floor of one.
    const qsizetype count = std::min<qsizetype>(std::max<qsizetype>(appendChunk, 1), m_pending.size() - m_pendingNext);
    m_ui->lbPicFile->addItems(m_pending.mid(m_pendingNext, count));
    m_pendingNext += count;
    if (m_pendingNext < m_pending.size())
        m_appendTimer.start();
    else
        endAdding();
}

void PictureListDialog::endAdding()
{
    if (m_scanProgress)
        m_scanProgress->deleteLater();
    m_scanProgress = nullptr;
    m_pending.clear();
    m_adding = false;
    setListEditable(true);
}

void PictureListDialog::setListEditable(bool editable)
{
    for (QWidget *widget : {static_cast<QWidget *>(m_ui->btnAddPicFile), static_cast<QWidget *>(m_ui->btnDeletePicFile),
                            static_cast<QWidget *>(m_ui->btnAddPicFolder), static_cast<QWidget *>(m_ui->btn1)})
        widget->setEnabled(editable);
    m_ui->lbPicFile->setDropsEnabled(editable);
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
