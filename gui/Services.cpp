// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/Services.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

std::unique_ptr<QMessageBox> MessageBoxPrompts::yesNoBox(QWidget *owner, const QString &caption,
                                                          const QString &text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, caption, text,
                                             QMessageBox::Yes | QMessageBox::No, owner);
    box->setDefaultButton(QMessageBox::Yes);   // Enter answers Yes, as the plain Yes/No box does
    return box;
}

bool MessageBoxPrompts::askYesNo(QWidget *owner, const QString &caption, const QString &text)
{
    return yesNoBox(owner, caption, text)->exec() == QMessageBox::Yes;
}

void MessageBoxPrompts::showInformation(QWidget *owner, const QString &caption, const QString &text)
{
    QMessageBox::information(owner, caption, text);
}

void MessageBoxPrompts::showError(QWidget *owner, const QString &caption, const QString &text)
{
    QMessageBox::critical(owner, caption, text);
}

void DesktopShell::openFolder(const QString &folder)
{
    // Through the desktop's opener (xdg-open), never a shell: the path cannot become a command.
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void DesktopShell::openUrl(const QString &url)
{
    QDesktopServices::openUrl(QUrl(url));
}
