#pragma once
// The about dialog: the program's name and version, the maker's contact lines and a home
// page link that opens in the user's browser.

#include "ui_UAbout.h"

#include <QDialog>

class TfrmAbout : public QDialog, public Ui::TfrmAbout {
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget *owner);

    // The build's settings.
    static QString HomePage();
    static QString ContactEmail();
    static QString ContactIm();

    void FormCreate();
    void lblHomePageClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
