/*
 * Puts the program's questions, messages and folder or address openings on the real desktop,
 * through QMessageBox and QDesktopServices.
 */
#include "Services.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

// Builds the box without showing it. The box is also a child of owner, so the returned pointer
// must be destroyed before owner is.
std::unique_ptr<QMessageBox> TMessageBoxPrompts::YesNoBox(QWidget *owner, const QString &caption,
                                                          const QString &text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, caption, text,
                                             QMessageBox::Yes | QMessageBox::No, owner);
    box->setDefaultButton(QMessageBox::Yes);   // Enter answers Yes, as the plain Yes/No box does
    return box;
}

bool TMessageBoxPrompts::AskYesNo(QWidget *owner, const QString &caption, const QString &text)
{
    // Blocks until answered; Escape counts as No, giving false. The temporary box lives until the
    // comparison is done.
    return YesNoBox(owner, caption, text)->exec() == QMessageBox::Yes;
}

void TMessageBoxPrompts::ShowInformation(QWidget *owner, const QString &caption, const QString &text)
{
    QMessageBox::information(owner, caption, text);
}

void TMessageBoxPrompts::ShowError(QWidget *owner, const QString &caption, const QString &text)
{
    QMessageBox::critical(owner, caption, text);
}

void TDesktopShell::OpenFolder(const QString &folder)
{
    // Through the desktop's opener (xdg-open), never a shell: the path cannot become a command.
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void TDesktopShell::OpenUrl(const QString &url)
{
    // Parsed as a full address with its scheme, unlike the plain path OpenFolder() takes.
    QDesktopServices::openUrl(QUrl(url));
}
