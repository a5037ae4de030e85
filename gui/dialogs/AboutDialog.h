// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about dialog: the program's name and version, the maker's contact lines and a home
// page link that opens in the user's browser.

#include "gui/DialogContext.h"

#include <QDialog>
#include <memory>

namespace Ui {
class AboutDialog;
}

class AboutDialog : public QDialog {
    Q_OBJECT

public:
    AboutDialog(const DialogContext &context, QWidget *owner);
    ~AboutDialog() override;

    // The build's settings.
    static QString homePage();
    static QString contactEmail();
    static QString contactIm();

    void showProductInfo();
    void openHomePage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::AboutDialog> m_ui;
    DialogContext m_context;
};
