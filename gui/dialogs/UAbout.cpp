/*
 * Builds the about dialog in two stages: the constructor sets fonts, icon and contact lines, then
 * FormCreate fills in the title and the home page text. The home page label is made to act as a
 * link by filtering its events: a left release on it goes through eventFilter to lblHomePageClick.
 * Opening the page goes through frmMain, which must exist by then.
 */
#include "gui/dialogs/UAbout.h"

#include "AboutSettings.h"
#include "gui/dialogs/DialogSupport.h"
#include "gui/ErrorBox.h"
#include "gui/UMain.h"

#include <QIcon>
#include <QMouseEvent>

TfrmAbout::TfrmAbout(QWidget *owner)
    : QDialog(owner)
{
    dialogs::InitResources();
    setupUi(this);
    setFont(dialogs::FaceFont(dialogs::ArialFaces(), 12));
    lblHomePage->setFont(dialogs::FaceFont(dialogs::MsSansSerifFaces(), 11));
    QPalette link = lblHomePage->palette();
    link.setColor(QPalette::WindowText, Qt::blue);
    lblHomePage->setPalette(link);
    lblHomePage->installEventFilter(this);
    ProgramIcon->setPixmap(QIcon(QStringLiteral(":/icons/lumiva-wallpaper.svg")).pixmap(ProgramIcon->size()));
    Copyright->setText(QStringLiteral("E-mail:") + ContactEmail());
    Comments->setText(ContactIm());
    dialogs::FitLabelsToFonts(this);
    dialogs::FixWindow(this, 298, 213);

    dialogs::Guard([this] { FormCreate(); });
}

QString TfrmAbout::HomePage() { return QString::fromUtf8(about::kHomePage); }
QString TfrmAbout::ContactEmail() { return QString::fromUtf8(about::kContactEmail); }
QString TfrmAbout::ContactIm() { return QString::fromUtf8(about::kContactIm); }

void TfrmAbout::FormCreate()
{
    // The title the main window set, whatever the layout says.
    QString title = app::ApplicationTitle();
    // With no title set, the main window's built-in one stands in, so the line is not blank.
    if (title.isEmpty())
        title = QString::fromUtf8(TfrmMain::kTitle);
    ProductName->setText(title);
    lblHomePage->setText(HomePage());
}

void TfrmAbout::lblHomePageClick()
{
    // Through the desktop's standard opener, the user's browser; its result is not examined.
    frmMain->Shell().OpenUrl(HomePage());
}

bool TfrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblHomePage && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Qt sends the release to the label that took the press, even when the pointer has since
        // left it; the position test lets the user drag away to cancel.
        if (mouse->button() == Qt::LeftButton && lblHomePage->rect().contains(mouse->position().toPoint())) {
            dialogs::Guard([this] { lblHomePageClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
