#include "gui/dialogs/PicturePreview.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

QImage loadPreviewPicture(const QString &path)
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

PicturePreview::PicturePreview(QWidget *parent)
    : QWidget(parent)
{
}

void PicturePreview::setPicture(const QImage &picture)
{
    m_picture = picture;
    m_scaled = QPixmap();
    update();
}

void PicturePreview::clear()
{
    setPicture(QImage());
}

QRect PicturePreview::fitRect(const QSize &picture, const QRect &area)
{
    if (picture.isEmpty() || area.isEmpty())
        return {};
    const QSize size = picture.scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
}

void PicturePreview::paintEvent(QPaintEvent *)
{
    const QRect target = fitRect(m_picture.size(), rect());
    if (target.isEmpty())
        return;
    if (m_scaled.size() != target.size())
        m_scaled = QPixmap::fromImage(
            m_picture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), m_scaled);
}
