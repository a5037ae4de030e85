// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures laid out for monitors: one picture placed on one monitor, several composed into
// one picture of the whole virtual screen (for desktops that span one picture over all
// monitors), and which picture goes to which monitor.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <QImage>
#include <QList>
#include <QSize>

// The picture as it shows on a monitor of monitorSize under position: an opaque image of
// exactly monitorSize. Fill covers and crops around the centre, Fit shows it whole on a
// dark colour taken from the picture, Stretch scales to the size, Center keeps its size
// (cropped around the centre when larger, on black), Tile repeats it from the top left.
// The image is 24-bit in a bitmap's own byte order (QImage::Format_BGR888), so it is written
// without conversion; a null picture gives a black one, an empty size a null image.
QImage placePicture(const QImage &picture, QSize monitorSize, PicturePosition position);

// The dark colour around a picture placed with Fit: the picture's average colour (alpha laid
// over black) at a quarter of its brightness.
QRgb fitBackground(const QImage &picture);

// One picture of the virtual screen (the monitors' bounding box), drawn one monitor at a
// time so that only one decoded picture need be held besides it. What no monitor shows is
// black; where monitors overlap (mirrored), the later one wins. The picture is 24-bit like
// placePicture's, each monitor placed straight into its part of it.
class VirtualScreenPicture {
public:
    // A null picture when the box would pass maxBytes as 24-bit pixels.
    VirtualScreenPicture(QRect virtualScreen, quint64 maxBytes);
    bool isNull() const { return m_image.isNull(); }
    // monitor is in the virtual screen's coordinates (its top left may be negative).
    void draw(QRect monitor, const QImage &picture, PicturePosition position);
    const QImage &image() const { return m_image; }

private:
    QRect m_screen;
    QImage m_image;
};

// The bounding box of the monitors (their top left may be negative).
QRect virtualScreenOf(const QList<Monitor> &monitors);

// Which picture each monitor gets: result[m] is an index into pictureSizes. Portrait
// monitors (taller than wide) take portrait pictures first, in the order of the pictures;
// every other monitor takes the pictures left, in order. With fewer pictures than monitors,
// the pictures are used again from the first. No pictures: an empty list.
QList<int> assignPictures(const QList<Monitor> &monitors, const QList<QSize> &pictureSizes);

// Writes image as an uncompressed, bottom-up 24-bit BMP to dest, the way the decoders write
// theirs (a temporary file renamed over dest, the free-space check). Throws PictureError.
void writeBitmapFile(const QImage &image, const QString &dest);
