#pragma once
// The picture settings dialog: the user edits a copy of the picture list in the list box,
// previews entries, and hands the edited list to the engine with "保存".

#include "ui_UPicSet.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class TfrmPicSet : public QDialog, public Ui::TfrmPicSet {
    Q_OBJECT

public:
    // Asks the user for picture files: their full paths in the order chosen, none when cancelled.
    using TChoosePictures = std::function<QStringList(QWidget *owner)>;

    // Reads the stored list into the list box (see FormCreate).
    explicit TfrmPicSet(QWidget *owner);

    // The open-picture dialog; the real file dialog unless replaced.
    TChoosePictures OpdPicFile;

    void FormCreate();
    void btnAddPicFileClick();
    void btnDeletePicFileClick();
    void lbPicFileClick();
    void btn1Click();
    void BitBtn1Click();
};
