// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes a PNG, GIF, TIFF, WebP, HEIC/HEIF or AVIF picture and writes it as an
// uncompressed, bottom-up 24-bit BMP, the way the JPEG path writes its bitmaps.

#include <QImage>
#include <QString>

// The largest decoded picture the program takes, in bytes of decoded pixels: the same
// ceiling as the JPEG path's decoder memory.
constexpr quint64 kMaxDecodedPictureBytes = quint64(1) << 30;

// The format is read from the content, whatever the name says. The picture is written turned
// upright by its orientation (the EXIF tag of PNG, WebP and TIFF; HEIF's own rotation and
// mirroring), the first frame of an animation, with alpha laid over black. A header whose
// size would need more than kMaxDecodedPictureBytes, or whose bitmap would not fit the BMP
// size fields or the disk, is refused before the pixels are decoded. Throws PictureError;
// dest is replaced only when the whole bitmap was written. A missing source does nothing.
void convertPictureToBitmapFile(const QString &source, const QString &dest);

// The picture upright (any format the program shows, JPEG and BMP included), alpha over
// black, for previews; a null image when it cannot be read or is beyond the ceiling.
// Never throws.
QImage loadUprightPicture(const QString &path);

// The size the picture is seen at upright (any format the program shows), from its header
// alone: no pixels are decoded. An invalid size when the header cannot be read or the
// picture is beyond the ceiling. Never throws.
QSize uprightPictureSize(const QString &path);
