#include "gui/Services.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

bool TMessageBoxPrompts::AskYesNo(QWidget *owner, const QString &caption, const QString &text)
{
    return QMessageBox::question(owner, caption, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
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
    QDesktopServices::openUrl(QUrl(url));
}
