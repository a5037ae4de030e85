// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BitmapFile.h"

#include "base/Errors.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

// Computes a BMP's size fields, turns them into header bytes and writes the file through a
// temporary one. A BmpLayout from bitmapLayout feeds bitmapHeaders, whose bytes go out through
// BitmapFileWriter::writeAt like the pixels, and commit then puts the result in place. Header
// numbers are stored byte by byte, lowest first, so the file is the same whatever the machine's
// byte order. Failures are thrown as PictureError.
void put16(unsigned char *p, quint16 v)
{
    p[0] = uchar(v);
    p[1] = uchar(v >> 8);
}

void put32(unsigned char *p, quint32 v)
{
    put16(p, quint16(v));
    put16(p + 2, quint16(v >> 16));
}

} // namespace

QString systemMessage(const char *what, const QString &path, int error)
{
    return QStringLiteral("%1 %2: %3").arg(QLatin1String(what), path,
                                          QString::fromLocal8Bit(std::strerror(error)));
}

BmpLayout bitmapLayout(quint64 width, quint64 height, quint16 bitsPerPixel,
                       quint32 colourTableBytes, const QString &source)
{
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, rounded up to 96,
    // so 12 bytes. A huge width may wrap here, but the dimension check below throws before the
    // stride is used.
    const quint64 stride = ((width * bitsPerPixel + 31) & ~quint64(31)) / 8;
    const quint64 pixelOffset = kBitmapHeadersSize + colourTableBytes;
    constexpr quint64 maxDimension = std::numeric_limits<qint32>::max();
    if (width > maxDimension || height > maxDimension)
        throw PictureError(QStringLiteral("%1: picture too large for a bitmap (%2 x %3)")
                               .arg(source).arg(width).arg(height));
    const quint64 imageSize = stride * height; // width, height < 2^31: no overflow
    const quint64 fileSize = pixelOffset + imageSize;
    // Checked while still in 64 bits, as the casts below would silently cut off the high bits. The
    // image size and pixel offset are parts of this sum, so they fit whenever it does.
    if (fileSize > std::numeric_limits<quint32>::max())
        throw PictureError(QStringLiteral("%1: picture too large for a bitmap (%2 x %3)")
                               .arg(source).arg(width).arg(height));
    return {quint32(width), quint32(height), bitsPerPixel, quint32(stride),
            quint32(pixelOffset), quint32(imageSize), quint32(fileSize)};
}

// A bitmap the disk cannot hold is refused before a byte of it is written: writing until the
// disk is full would make every other program's writes fail meanwhile. (A few hundred bytes
// of compressed picture can describe a hundred megapixels.) A reserve of 1 % of the file
// system, at most 64 MB, stays free.
void checkFreeSpace(const QString &dest, quint64 bitmapSize)
{
    const QStorageInfo disk(QFileInfo(dest).absolutePath());
    if (!disk.isValid() || disk.bytesAvailable() < 0 || disk.bytesTotal() < 0)
        return;   // the write itself will tell
    const quint64 available = quint64(disk.bytesAvailable());
    // A 2 GB file system keeps about 20 MB free; from about 6.4 GB up the 64 MB cap applies.
    const quint64 reserve = std::min<quint64>(64 << 20, quint64(disk.bytesTotal()) / 100);
    if (bitmapSize + reserve > available)
        throw PictureError(QStringLiteral("%1: not enough free space for the bitmap (%2 kB needed, %3 kB free)")
                               .arg(dest).arg((bitmapSize + 1023) / 1024).arg(available / 1024));
}

std::vector<unsigned char> bitmapHeaders(const BmpLayout &layout)
{
    // Fields not set below stay zero, among them the compression field, where zero means
    // uncompressed. The colour table, if any, is left for the caller to fill in.
    std::vector<unsigned char> h(layout.pixelOffset, 0);
    h[0] = 'B';
    h[1] = 'M';
    put32(&h[2], layout.fileSize);
    put32(&h[10], layout.pixelOffset);
    put32(&h[14], 40);
    put32(&h[18], layout.width);
    // A positive height means the bottom row comes first in the file. bitmapLayout keeps it below
    // 2^31, so it can't read as negative, which would mean top-down.
    put32(&h[22], layout.height);
    put16(&h[26], 1);
    put16(&h[28], layout.bitsPerPixel);
    put32(&h[34], layout.imageSize);
    return h;
}

BitmapFileWriter::BitmapFileWriter(const QString &dest) : m_file(dest), m_dest(dest)
{
    if (!m_file.isOpen())
        throw PictureError(systemMessage("Cannot create a file beside", dest, errno));
}

// Each call names its own offset, so headers and rows may be written in any order.
void BitmapFileWriter::writeAt(const void *data, std::size_t size, quint64 offset)
{
    if (!fs::writeAllAt(m_file.fd(), static_cast<const char *>(data), qint64(size), qint64(offset)))
        throw PictureError(systemMessage("Cannot write", m_dest, errno));
}

void BitmapFileWriter::commit()
{
    if (!m_file.commit(fs::TempFile::Flush::No))
        throw PictureError(systemMessage("Cannot replace", m_dest, errno));
}
