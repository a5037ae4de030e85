#include "gui/dialogs/DialogSupport.h"

#include "gui/ErrorBox.h"
#include "gui/Services.h"
#include "gui/UMain.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

// Q_INIT_RESOURCE may not be used inside a namespace.
static void initDialogResources()
{
    Q_INIT_RESOURCE(dialogs);
    Q_INIT_RESOURCE(resources);
}

namespace dialogs {

void InitResources()
{
    initDialogResources();
}

QStringList CjkFallbacks()
{
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei"),
            QStringLiteral("Droid Sans Fallback")};
}

QStringList ArialFaces()
{
    return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
            QStringLiteral("DejaVu Sans")};
}

QStringList MsSansSerifFaces()
{
    return QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif")} + ArialFaces();
}

QFont FaceFont(const QStringList &families, int pixelSize)
{
    QFont font;
    font.setFamilies(families + CjkFallbacks());
    font.setPixelSize(pixelSize);
    return font;
}

QFont SongTiFont(int pixelSize)
{
    return FaceFont({QStringLiteral("SimSun"), QStringLiteral("NSimSun")}, pixelSize);
}

void FitLabelsToFonts(QWidget *form)
{
    const QList<QLabel *> labels = form->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        const int needed = label->fontMetrics().height();
        if (label->pixmap().isNull() && label->height() < needed)
            label->resize(label->width(), needed);
    }
}

void FixWindow(QDialog *dialog, int clientWidth, int clientHeight)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(clientWidth, clientHeight);
    dialog->setSizeGripEnabled(false);
    // Centred on the screen, not over the (hidden) main window. Moving it marks the position
    // as chosen, so QDialog leaves it alone when showing.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        dialog->move(area.x() + (area.width() - clientWidth) / 2,
                     area.y() + (area.height() - clientHeight) / 2);
    }
}

void Guard(const std::function<void()> &handler)
{
    if (frmMain) {
        frmMain->Guarded(handler);
        return;
    }
    // A dialog shown without the main window (a tool, a test): the same box, straight away.
    TMessageBoxPrompts prompts;
    app::Guarded(prompts, nullptr, handler);
}

} // namespace dialogs
