// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which kind of picture a file holds, told by its first bytes, and the names of the files
// the program offers and collects as pictures.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

enum class PictureFormat {
    Unknown,
    Bitmap,  // "BM": handed to the desktop as it is
    Jpeg,
    Png,
    Gif,
    Tiff,
    WebP,
    Heif,    // HEIC, HEIF and AVIF: the same container
};

// Enough leading bytes for pictureFormatOf.
constexpr qsizetype kPictureSignatureBytes = 64;

// The format by the signature at the start of the data; fewer bytes than a signature needs
// give Unknown.
PictureFormat pictureFormatOf(QByteArrayView head);
// The same for a file's first bytes; Unknown when it cannot be read.
PictureFormat pictureFormatOfFile(const QString &path);

// Formats decoded into the bitmap by convertPictureToBitmapFile (JPEG has its own path).
bool isDecodedFormat(PictureFormat format);

// The extensions, lower case and without the dot, of the files taken as pictures when a
// folder is added, and offered by the open-picture dialog.
const QStringList &pictureSuffixes();
// Whether the file name ends in one of pictureSuffixes(), compared without regard to case.
bool hasPictureSuffix(QStringView fileName);
