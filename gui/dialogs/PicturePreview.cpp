// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/PicturePreview.h"

#include "core/ExifOrientation.h"
#include "core/JpegToBmp.h"
#include "core/PictureFormat.h"
#include "core/PictureToBmp.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

namespace {

// The picture turned the way the wallpaper conversion turns it: mirrored first, then
// transposed (a quarter turn clockwise and a mirror). Quarter turns and mirrors move pixels
// exactly, without resampling.
QImage turnedUpright(const QImage &picture, int orientation)
{
    const OrientationSteps steps = orientationSteps(orientation);
    QImage upright = picture.mirrored(steps.flipX, steps.flipY);
    if (steps.transpose)
        upright = upright.transformed(QTransform().rotate(90)).mirrored(true, false);
    return upright;
}

} // namespace

QImage loadPreviewPicture(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    const QString ext = info.suffix().toLower();
    // The formats the conversion decodes: the preview takes the conversion's own reading.
    if (hasPictureSuffix(info.fileName()) && ext != QLatin1String("bmp") && ext != QLatin1String("jpg")
        && ext != QLatin1String("jpeg"))
        return loadUprightPicture(path);
    if (ext.isEmpty() && isDecodedFormat(pictureFormatOfFile(path)))
        return loadUprightPicture(path);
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
    if (format != "jpeg") {
        reader.setAutoTransform(true);
        return reader.read();
    }
    // A JPEG is turned by the conversion's own reading of its orientation tag, so that the
    // preview shows what the wallpaper will be also where Qt's reader would read the tag
    // differently (a damaged block, an XMP segment before the EXIF one).
    reader.setAutoTransform(false);
    const QImage stored = reader.read();
    return stored.isNull() ? stored : turnedUpright(stored, readJpegOrientation(path));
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
