// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bitmap the desktop is given: an uncompressed, bottom-up BMP, its layout and headers,
// and the temporary file it is written into before it replaces the old one. Shared by every
// decoder, so each writes the same file the same way.

#include "platform/AtomicFile.h"

#include <QString>

#include <vector>

constexpr quint32 kBitmapHeadersSize = 14 + 40;

struct BmpLayout {
    quint32 width = 0;
    quint32 height = 0;
    quint16 bitsPerPixel = 0;
    quint32 stride = 0;
    quint32 pixelOffset = 0;
    quint32 imageSize = 0;
    quint32 fileSize = 0;
};

// The layout of a bitmap of bitsPerPixel (8 or 24) with a colour table of colourTableBytes.
// Throws PictureError when the bitmap would not fit the format's signed 32-bit dimensions or
// unsigned 32-bit size fields; called before anything is decoded or allocated.
BmpLayout bitmapLayout(quint64 width, quint64 height, quint16 bitsPerPixel,
                       quint32 colourTableBytes, const QString &source);

// Throws PictureError when the disk cannot hold the bitmap and a reserve besides.
void checkFreeSpace(const QString &dest, quint64 bitmapSize);

// The file header and info header, followed by a zeroed colour table if the layout has one.
std::vector<unsigned char> bitmapHeaders(const BmpLayout &layout);

// "<what> <path>: <the system's text for error>".
QString systemMessage(const char *what, const QString &path, int error);

// The bitmap under construction, in a temporary file beside dest that is renamed over it once
// complete: the desktop never sees a half-written bitmap and a failure leaves the old one.
// Throws PictureError.
class BitmapFileWriter {
public:
    explicit BitmapFileWriter(const QString &dest);

    void writeAt(const void *data, std::size_t size, quint64 offset);
    // Not flushed to disk: the bitmap is made again from its picture at the next change.
    void commit();

private:
    fs::TempFile m_file;
    QString m_dest;
};
