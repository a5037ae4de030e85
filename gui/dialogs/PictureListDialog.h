// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture settings dialog: the user edits a copy of the picture list in the list box,
// previews entries, and hands the edited list to the engine with "保存".

#include "core/PictureFolderScan.h"
#include "gui/DialogContext.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class FolderScanJob;
class QProgressDialog;

namespace Ui {
class PictureListDialog;
}

class PictureListDialog : public QDialog {
    Q_OBJECT

public:
    // Asks the user for picture files: their full paths in the order chosen, none when cancelled.
    using ChoosePictures = std::function<QStringList(QWidget *owner)>;
    // Asks the user for a folder: its full path, empty when cancelled.
    using ChooseFolder = std::function<QString(QWidget *owner)>;

    // Reads the stored list into the list box (see loadPictureList).
    PictureListDialog(const DialogContext &context, QWidget *owner);
    ~PictureListDialog() override;

    // The open-picture dialog; the real file dialog unless replaced.
    ChoosePictures choosePictures;
    // The folder dialog; the real one unless replaced.
    ChooseFolder chooseFolder;
    // How long adding a folder runs before its progress window shows.
    std::chrono::milliseconds progressDelay{300};
    // Rows appended to the list box between two turns of the event loop.
    qsizetype appendChunk = 4096;

    void loadPictureList();
    void addPictures();
    void addFolder();
    // Appends the pictures in the given folders (and their subfolders) and the given files
    // that are pictures, leaving out those listed already. The folders are read on a worker
    // thread; meanwhile the buttons that change the list wait, and a progress window with
    // the count found shows after progressDelay. Cancelling it adds nothing.
    void addPicturesIn(const QStringList &paths);
    bool isAddingFolders() const { return m_adding; }
    void removeSelectedPictures();
    void previewFocusedPicture();
    void savePictureList();
    void closeWithoutSaving();

    void done(int result) override;

private:
    void showScanProgress(const PictureFolderScan::Progress &progress);
    void cancelAdding();
    void finishScan(const QStringList &found, bool cancelled);
    void appendPendingChunk();
    void endAdding();
    void setListEditable(bool editable);

    std::unique_ptr<Ui::PictureListDialog> m_ui;
    DialogContext m_context;
    // While pictures are added: the scan (a child: closing the dialog stops it), then the
    // found paths going into the list box a chunk at a time; the progress window throughout.
    bool m_adding = false;
    bool m_scanCancelled = false;
    int m_addedFrom = 0;   // the list box's first row of this addition
    QPointer<FolderScanJob> m_scan;
    QPointer<QProgressDialog> m_scanProgress;
    QStringList m_pending;
    qsizetype m_pendingNext = 0;
    QTimer m_appendTimer;
};
