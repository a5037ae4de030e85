#pragma once
// The about dialog: the program's name and version, the maker's contact lines and a home
// page link that opens in the user's browser.

#include "ui_AboutDialog.h"

#include <QDialog>

class AboutDialog : public QDialog, public Ui::AboutDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *owner);

    // The build's settings.
    static QString homePage();
    static QString contactEmail();
    static QString contactIm();

    void showProductInfo();
    void openHomePage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
