#include "gui/dialogs/PicturePreview.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

QImage LoadPreviewPicture(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    const QString ext = info.suffix().toLower();
    QByteArray format;
    if (ext == QLatin1String("bmp"))
        format = "bmp";
    else if (ext == QLatin1String("ico"))
        format = "ico";
    else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        format = "jpeg";
    else if (ext == QLatin1String("emf") || ext == QLatin1String("wmf"))
        format = "wmf";   // no reader for Windows metafiles here: refused like a broken file
    else if (!ext.isEmpty())
        return {};

    QImageReader reader(path, format);
    // The extension decides the kind: a ".jpg" that holds something else is not shown.
    reader.setAutoDetectImageFormat(format.isEmpty());
    reader.setAutoTransform(true);
    return reader.read();
}

TPicturePreview::TPicturePreview(QWidget *parent)
    : QWidget(parent)
{
}

void TPicturePreview::SetPicture(const QImage &picture)
{
    FPicture = picture;
    FScaled = QPixmap();
    update();
}

void TPicturePreview::Clear()
{
    SetPicture(QImage());
}

QRect TPicturePreview::FitRect(const QSize &picture, const QRect &area)
{
    if (picture.isEmpty() || area.isEmpty())
        return {};
    const QSize size = picture.scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
}

void TPicturePreview::paintEvent(QPaintEvent *)
{
    const QRect target = FitRect(FPicture.size(), rect());
    if (target.isEmpty())
        return;
    if (FScaled.size() != target.size())
        FScaled = QPixmap::fromImage(
            FPicture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), FScaled);
}
