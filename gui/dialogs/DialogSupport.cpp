// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/DialogSupport.h"

#include "gui/ErrorBox.h"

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

void initResources()
{
    initDialogResources();
}

QStringList cjkFallbacks()
{
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei"),
            QStringLiteral("Droid Sans Fallback")};
}

QStringList arialFaces()
{
    return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
            QStringLiteral("DejaVu Sans")};
}

QStringList msSansSerifFaces()
{
    return QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif")} + arialFaces();
}

QFont faceFont(const QStringList &families, int pixelSize)
{
    QFont font;
    font.setFamilies(families + cjkFallbacks());
    font.setPixelSize(pixelSize);
    return font;
}

QFont songTiFont(int pixelSize)
{
    return faceFont({QStringLiteral("SimSun"), QStringLiteral("NSimSun")}, pixelSize);
}

void fitLabelsToFonts(QWidget *form)
{
    const QList<QLabel *> labels = form->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        const int needed = label->fontMetrics().height();
        if (label->pixmap().isNull() && label->height() < needed)
            label->resize(label->width(), needed);
    }
}

void fixWindow(QDialog *dialog, int clientWidth, int clientHeight)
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

void guard(UserPrompts &prompts, const std::function<void()> &handler)
{
    gui::guarded(prompts, nullptr, handler);
}

} // namespace dialogs
