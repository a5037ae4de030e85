// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture settings dialog: the user edits a copy of the picture list in the list box,
// previews entries, and hands the edited list to the engine with "保存".

#include "gui/DialogContext.h"

#include <QDialog>
#include <memory>
#include <QStringList>
#include <functional>

namespace Ui {
class PictureListDialog;
}

class PictureListDialog : public QDialog {
    Q_OBJECT

public:
    // Asks the user for picture files: their full paths in the order chosen, none when cancelled.
    using ChoosePictures = std::function<QStringList(QWidget *owner)>;

    // Reads the stored list into the list box (see loadPictureList).
    PictureListDialog(const DialogContext &context, QWidget *owner);
    ~PictureListDialog() override;

    // The open-picture dialog; the real file dialog unless replaced.
    ChoosePictures choosePictures;

    void loadPictureList();
    void addPictures();
    void removeSelectedPictures();
    void previewFocusedPicture();
    void savePictureList();
    void closeWithoutSaving();

private:
    std::unique_ptr<Ui::PictureListDialog> m_ui;
    DialogContext m_context;
};
