// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/AboutDialog.h"
#include "ui_AboutDialog.h"

#include "AboutSettings.h"
#include "gui/dialogs/DialogSupport.h"
#include "gui/ErrorBox.h"
#include "gui/Services.h"

#include <QIcon>
#include <QMouseEvent>

AboutDialog::AboutDialog(const DialogContext &context, QWidget *owner)
    : QDialog(owner)
    , m_ui(std::make_unique<Ui::AboutDialog>())
    , m_context(context)
{
    dialogs::initResources();
    m_ui->setupUi(this);
    setFont(dialogs::faceFont(dialogs::arialFaces(), 12));
    m_ui->lblHomePage->setFont(dialogs::faceFont(dialogs::msSansSerifFaces(), 11));
    QPalette link = m_ui->lblHomePage->palette();
    link.setColor(QPalette::WindowText, Qt::blue);
    m_ui->lblHomePage->setPalette(link);
    m_ui->lblHomePage->installEventFilter(this);
    m_ui->ProgramIcon->setPixmap(QIcon(QStringLiteral(":/icons/lumiva-wallpaper.svg")).pixmap(m_ui->ProgramIcon->size()));
    m_ui->Copyright->setText(QStringLiteral("E-mail:") + contactEmail());
    m_ui->Comments->setText(contactIm());
    dialogs::fitLabelsToFonts(this);
    dialogs::fixWindow(this, 298, 213);

    dialogs::guard(m_context.prompts, [this] { showProductInfo(); });
}

QString AboutDialog::homePage() { return QString::fromUtf8(about::kHomePage); }
QString AboutDialog::contactEmail() { return QString::fromUtf8(about::kContactEmail); }
QString AboutDialog::contactIm() { return QString::fromUtf8(about::kContactIm); }

void AboutDialog::showProductInfo()
{
    // The title the main window set, whatever the layout says.
    QString title = gui::applicationTitle();
    if (title.isEmpty())
        title = QString::fromUtf8(gui::kProgramTitle);
    m_ui->ProductName->setText(title);
    m_ui->lblHomePage->setText(homePage());
}

void AboutDialog::openHomePage()
{
    // Through the desktop's standard opener, the user's browser; its result is not examined.
    m_context.shell.openUrl(homePage());
}

bool AboutDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->lblHomePage && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && m_ui->lblHomePage->rect().contains(mouse->position().toPoint())) {
            dialogs::guard(m_context.prompts, [this] { openHomePage(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

AboutDialog::~AboutDialog() = default;
