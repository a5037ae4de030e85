#include "gui/dialogs/AboutDialog.h"

#include "AboutSettings.h"
#include "gui/dialogs/DialogSupport.h"
#include "gui/ErrorBox.h"
#include "gui/TrayWindow.h"

#include <QIcon>
#include <QMouseEvent>

AboutDialog::AboutDialog(QWidget *owner)
    : QDialog(owner)
{
    dialogs::initResources();
    setupUi(this);
    setFont(dialogs::faceFont(dialogs::arialFaces(), 12));
    lblHomePage->setFont(dialogs::faceFont(dialogs::msSansSerifFaces(), 11));
    QPalette link = lblHomePage->palette();
    link.setColor(QPalette::WindowText, Qt::blue);
    lblHomePage->setPalette(link);
    lblHomePage->installEventFilter(this);
    ProgramIcon->setPixmap(QIcon(QStringLiteral(":/icons/lumiva-wallpaper.svg")).pixmap(ProgramIcon->size()));
    Copyright->setText(QStringLiteral("E-mail:") + contactEmail());
    Comments->setText(contactIm());
    dialogs::fitLabelsToFonts(this);
    dialogs::fixWindow(this, 298, 213);

    dialogs::guard([this] { showProductInfo(); });
}

QString AboutDialog::homePage() { return QString::fromUtf8(about::kHomePage); }
QString AboutDialog::contactEmail() { return QString::fromUtf8(about::kContactEmail); }
QString AboutDialog::contactIm() { return QString::fromUtf8(about::kContactIm); }

void AboutDialog::showProductInfo()
{
    // The title the main window set, whatever the layout says.
    QString title = gui::applicationTitle();
    if (title.isEmpty())
        title = QString::fromUtf8(TrayWindow::kTitle);
    ProductName->setText(title);
    lblHomePage->setText(homePage());
}

void AboutDialog::openHomePage()
{
    // Through the desktop's standard opener, the user's browser; its result is not examined.
    trayWindow->shell().openUrl(homePage());
}

bool AboutDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblHomePage && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && lblHomePage->rect().contains(mouse->position().toPoint())) {
            dialogs::guard([this] { openHomePage(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
