// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PictureFormat.h"

#include <QFile>

#include <array>

namespace {

// Tells picture formats apart in two independent ways: by the first bytes of the content, and by
// the suffix of the name. The content path reads a short head of the file and tries one signature
// after another on it; a head too short for a signature fails that test instead of being read past
// its end. The suffix test never opens the file, so a name it accepts can still turn out to be
// Unknown by content.
bool startsWith(QByteArrayView head, QByteArrayView prefix, qsizetype at = 0)
{
    return head.size() >= at + prefix.size() && head.sliced(at, prefix.size()) == prefix;
}

// An ISO base media file ("ftyp" box first) whose major or a compatible brand is one of
// HEIF's image brands or AVIF's. Video brands (mp4, qt) are not pictures.
bool isHeifContainer(QByteArrayView head)
{
    if (!startsWith(head, "ftyp", 4) || head.size() < 16)
        return false;
    static constexpr std::array<const char *, 10> kBrands = {
        "heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif", "avis"};
    // Big-endian; without the uchar casts a byte of 0x80 or more could be sign-extended and
    // overwrite the higher bytes.
    const auto boxSize = quint32(uchar(head[0])) << 24 | quint32(uchar(head[1])) << 16
                         | quint32(uchar(head[2])) << 8 | quint32(uchar(head[3]));
    // Brands: the major one at 8, compatible ones from 16 to the end of the box.
    const qsizetype end = std::min<qsizetype>(head.size(), boxSize);
    // The first step is 8 to jump over the minor version at 12. A box of 24 bytes is tested at 8,
    // 16 and 20.
    for (qsizetype at = 8; at + 4 <= end; at += (at == 8 ? 8 : 4)) {
        const QByteArrayView brand = head.sliced(at, 4);
        for (const char *known : kBrands)
            if (brand == QByteArrayView(known, 4))
                return true;
    }
    return false;
}

} // namespace

PictureFormat pictureFormatOf(QByteArrayView head)
{
    if (startsWith(head, "BM"))
        return PictureFormat::Bitmap;
    if (startsWith(head, "\xFF\xD8\xFF"))
        return PictureFormat::Jpeg;
    if (startsWith(head, "\x89PNG\r\n\x1A\n"))
        return PictureFormat::Png;
    if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a"))
        return PictureFormat::Gif;
    // The length is given because a view made from a plain literal ends at its first zero byte:
    // "MM\0*" would shrink to "MM".
    if (startsWith(head, QByteArrayView("II*\0", 4)) || startsWith(head, QByteArrayView("MM\0*", 4))
        || startsWith(head, QByteArrayView("II+\0", 4)) || startsWith(head, QByteArrayView("MM\0+", 4)))
        return PictureFormat::Tiff;
    if (startsWith(head, "RIFF") && startsWith(head, "WEBP", 8))
        return PictureFormat::WebP;
    if (isHeifContainer(head))
        return PictureFormat::Heif;
    return PictureFormat::Unknown;
}

PictureFormat pictureFormatOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return PictureFormat::Unknown;
    // An empty file or a failed read gives an empty head, hence Unknown.
    return pictureFormatOf(file.read(kPictureSignatureBytes));
}

bool isDecodedFormat(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Png:
    case PictureFormat::Gif:
    case PictureFormat::Tiff:
    case PictureFormat::WebP:
    case PictureFormat::Heif:
        return true;
    case PictureFormat::Unknown:
    case PictureFormat::Bitmap:
    case PictureFormat::Jpeg:
        break;
    }
    return false;
}

const QStringList &pictureSuffixes()
{
    // Built once, on the first call; C++ makes that initialization thread-safe, so a scan on a
    // worker thread can share the list.
    static const QStringList suffixes = {
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("bmp"),
        QStringLiteral("png"),  QStringLiteral("gif"),  QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("webp"), QStringLiteral("heic"),
        QStringLiteral("heif"), QStringLiteral("avif")};
    return suffixes;
}

bool hasPictureSuffix(QStringView fileName)
{
    // Only the last dot counts: "a.png.JPG" is tested as "JPG", and "photo." has an empty suffix
    // that matches nothing.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QStringView suffix = fileName.sliced(dot + 1);
    for (const QString &known : pictureSuffixes())
        if (suffix.compare(known, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
