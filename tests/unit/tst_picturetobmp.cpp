// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmaps written for the pictures of tests/fixtures/pictures (every PNG colour type and
// depth, GIF, TIFF, WebP, HEIC, AVIF), compared pixel by pixel with what decoders the program
// does not use for them gave (ImageMagick, dwebp, heif-convert), turned upright and laid over
// black by scripts/make-picture-corpus. Those pixels are stored beside the pictures, so the
// Windows build is held to them under Wine as well; on Linux the test picture_expectations
// checks that the decoders still give them.

#include "tests/support/TestBytes.h"
#include "tests/support/TestFiles.h"
#include "base/Errors.h"
#include "core/PictureToBmp.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstdlib>

namespace {

// On Windows under Wine a path from the root names the drive of the current folder, Z:, which
// Wine maps to the root of the Linux file system.
const QString kFixtures = QStringLiteral(LUMIVA_PICTURE_FIXTURES);
const QByteArray kOldBitmap = "BM the previous wallpaper";

// Rows of RGB pixels, top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    QByteArray rgb;
    const char *at(int x, int y) const { return rgb.constData() + (qsizetype(y) * width + x) * 3; }
};

// A binary PPM as the corpus script writes it: "P6\nWIDTH HEIGHT\n255\n", then the rows.
Pixels readPpm(const QByteArray &data)
{
    const QList<QByteArray> lines = data.left(32).split('\n');
    if (lines.size() < 4 || lines[0] != "P6" || lines[2] != "255")
        return {};
    const QList<QByteArray> size = lines[1].split(' ');
    if (size.size() != 2)
        return {};
    Pixels p{size[0].toInt(), size[1].toInt(), {}};
    const qsizetype start = lines[0].size() + lines[1].size() + lines[2].size() + 3;
    p.rgb = data.mid(start, qsizetype(p.width) * p.height * 3);
    return p.rgb.size() == qsizetype(p.width) * p.height * 3 ? p : Pixels{};
}

quint32 strideOf(int width)
{
    return (quint32(width) * 3 + 3) & ~3u;
}

// The headers of a 24-bit bitmap, as the JPEG path writes them.
QByteArray expectedHeaders(int width, int height)
{
    const quint32 imageSize = strideOf(width) * quint32(height);
    QByteArray h("BM");
    appendLe32(h, 54 + imageSize);
    appendLe32(h, 0);  // reserved
    appendLe32(h, 54); // pixel data offset
    appendLe32(h, 40);
    appendLe32(h, quint32(width));
    appendLe32(h, quint32(height)); // positive: bottom row first
    appendLe16(h, 1);
    appendLe16(h, 24);
    appendLe32(h, 0); // no compression
    appendLe32(h, imageSize);
    h.append(16, '\0'); // resolution and colour counts
    return h;
}

// The pixels of a 24-bit bottom-up bitmap with the given size, as RGB top row first; fails
// the calling test when the padding is not zero.
Pixels bitmapPixels(const QByteArray &bmp, int width, int height)
{
    const quint32 stride = strideOf(width);
    Pixels p{width, height, {}};
    for (int y = height - 1; y >= 0; --y) {
        const char *row = bmp.constData() + 54 + qsizetype(y) * stride;
        for (int x = 0; x < width; ++x)
            p.rgb.append(row[3 * x + 2]).append(row[3 * x + 1]).append(row[3 * x]);
        for (quint32 pad = quint32(width) * 3; pad < stride; ++pad)
            if (row[pad] != 0)
                return {};
    }
    return p;
}

Pixels imagePixels(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    Pixels p{rgb.width(), rgb.height(), {}};
    for (int y = 0; y < rgb.height(); ++y)
        p.rgb.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
    return p;
}

// Empty when every channel is within the tolerance; else the largest difference and where
// the first pixel beyond it is.
QString differences(const Pixels &got, const Pixels &expected, int tolerance)
{
    if (got.width != expected.width || got.height != expected.height)
        return QStringLiteral("size %1 x %2, expected %3 x %4")
            .arg(got.width).arg(got.height).arg(expected.width).arg(expected.height);
    int largest = 0;
    QString first;
    for (int y = 0; y < got.height; ++y) {
        for (int x = 0; x < got.width; ++x) {
            const uchar *g = reinterpret_cast<const uchar *>(got.at(x, y));
            const uchar *e = reinterpret_cast<const uchar *>(expected.at(x, y));
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(g[c] - e[c]);
                largest = std::max(largest, d);
                if (d > tolerance && first.isEmpty())
                    first = QStringLiteral("(%1, %2) is %3 %4 %5, expected %6 %7 %8")
                                .arg(x).arg(y).arg(g[0]).arg(g[1]).arg(g[2]).arg(e[0]).arg(e[1]).arg(e[2]);
            }
        }
    }
    return first.isEmpty() ? QString()
                           : QStringLiteral("largest difference %1 (allowed %2); first: %3")
                                 .arg(largest).arg(tolerance).arg(first);
}

QString fixture(const QString &name)
{
    return kFixtures + QLatin1Char('/') + name;
}

} // namespace

class TstPictureToBmp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matchesIndependentDecoder_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("turned");  // stored 37 x 23, shown 23 x 37
        QTest::addColumn<int>("tolerance"); // per channel, against the independent decoder

        // Exact where both sides must come to the same bytes: 8-bit samples and palettes,
        // lossless WebP, and HEIF through the same libheif. One off where they may round
        // differently: reducing 16 bits to 8, laying partial alpha over black, and YCbCr in
        // lossy WebP (dwebp's conversion against the program's).
        QTest::newRow("PNG RGB 8-bit") << "png-rgb8.png" << false << 0;
        QTest::newRow("PNG RGBA 8-bit") << "png-rgba8.png" << false << 1;
        QTest::newRow("PNG RGB 16-bit") << "png-rgb16.png" << false << 1;
        QTest::newRow("PNG RGBA 16-bit") << "png-rgba16.png" << false << 1;
        QTest::newRow("PNG palette") << "png-palette.png" << false << 0;
        QTest::newRow("PNG palette with tRNS") << "png-palette-trns.png" << false << 1;
        QTest::newRow("PNG grey 8-bit") << "png-grey8.png" << false << 0;
        QTest::newRow("PNG grey and alpha") << "png-grey-alpha.png" << false << 1;
        QTest::newRow("PNG 1-bit") << "png-grey1.png" << false << 0;
        QTest::newRow("PNG interlaced (Adam7), RGBA") << "png-interlaced.png" << false << 1;
        QTest::newRow("PNG, eXIf orientation 6") << "png-exif-orient6.png" << true << 0;
        // GIF transparency is all or nothing: exact.
        QTest::newRow("GIF") << "gif-single.gif" << false << 0;
        QTest::newRow("GIF animated: its first frame") << "gif-animated.gif" << false << 0;
        QTest::newRow("GIF with a transparent colour") << "gif-transparent.gif" << false << 0;
        QTest::newRow("TIFF RGB, LZW") << "tiff-rgb.tif" << false << 0;
        QTest::newRow("TIFF orientation 6") << "tiff-orient6.tif" << true << 0;
        QTest::newRow("TIFF orientation 3, deflate") << "tiff-orient3.tif" << false << 0;
        QTest::newRow("TIFF RGB 16-bit") << "tiff-rgb16.tif" << false << 1;
        QTest::newRow("WebP lossy") << "webp-lossy.webp" << false << 1;
        QTest::newRow("WebP lossless") << "webp-lossless.webp" << false << 0;
        QTest::newRow("WebP lossless with alpha") << "webp-lossless-alpha.webp" << false << 1;
        QTest::newRow("WebP lossy with alpha") << "webp-lossy-alpha.webp" << false << 1;
        QTest::newRow("WebP, EXIF orientation 6") << "webp-exif-orient6.webp" << true << 0;
        QTest::newRow("HEIC 8-bit") << "heic-8bit.heic" << false << 0;
        QTest::newRow("HEIC turned by irot") << "heic-irot.heic" << true << 0;
        QTest::newRow("AVIF") << "avif-8bit.avif" << false << 0;
        QTest::newRow("AVIF with alpha") << "avif-alpha.avif" << false << 1;
        // Decoded by what they hold, whatever the name says.
        QTest::newRow("PNG named .jpg") << "png-named.jpg" << false << 0;
        QTest::newRow("WebP named .png") << "webp-named.png" << false << 0;
    }

    // The bitmap replaces the one there, its headers are those of the JPEG path's 24-bit
    // bitmaps, its rows are padded with zeros, and its pixels are the independent decoder's.
    void matchesIndependentDecoder()
    {
        QFETCH(QString, picture);
        QFETCH(bool, turned);
        QFETCH(int, tolerance);
        const Pixels expected = readPpm(readFile(fixture(QStringLiteral("expected/") + picture + ".ppm")));
        QVERIFY2(expected.width > 0, "the expected pixels are missing: scripts/make-picture-corpus");
        QCOMPARE(expected.width, turned ? 23 : 37);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString bitmap = dir.filePath(QStringLiteral("Wallpaper.bmp"));
        writeFile(bitmap, kOldBitmap);

        try {
            convertPictureToBitmapFile(fixture(picture), bitmap);
        } catch (const AppError &e) {
            QFAIL(e.what());
        }

        const QByteArray bmp = readFile(bitmap);
        QCOMPARE(bmp.left(54).toHex(' '), expectedHeaders(expected.width, expected.height).toHex(' '));
        QCOMPARE(bmp.size(), qsizetype(54 + strideOf(expected.width) * quint32(expected.height)));
        const Pixels got = bitmapPixels(bmp, expected.width, expected.height);
        QVERIFY2(got.width > 0, "a row's padding is not zero");
        const QString fault = differences(got, expected, tolerance);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(folderContents(dir.path()), QStringList{QStringLiteral("Wallpaper.bmp")});

        // The preview shows the wallpaper's pixels.
        const QString previewFault = differences(imagePixels(loadUprightPicture(fixture(picture))), got, 0);
        QVERIFY2(previewFault.isEmpty(), qPrintable(QStringLiteral("preview: ") + previewFault));
        // The header alone tells the upright size, turns included.
        QCOMPARE(uprightPictureSize(fixture(picture)), QSize(expected.width, expected.height));
    }

    // A picture that cannot be decoded leaves the bitmap as it was, and no file beside it.
    void failureKeepsTheBitmap_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        const QByteArray png = readFile(fixture(QStringLiteral("png-rgb8.png")));
        QTest::newRow("empty") << QByteArray() << "picture.png";
        QTest::newRow("text named .png") << QByteArray("not a picture at all\n") << "picture.png";
        QTest::newRow("PNG cut in half") << png.left(png.size() / 2) << "picture.png";
        QTest::newRow("PNG cut in half, named .webp") << png.left(png.size() / 2) << "picture.webp";
    }

    void failureKeepsTheBitmap()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = dir.filePath(name);
        const QString bitmap = dir.filePath(QStringLiteral("Wallpaper.bmp"));
        writeFile(source, content);
        writeFile(bitmap, kOldBitmap);

        QVERIFY_THROWS_EXCEPTION(PictureError, convertPictureToBitmapFile(source, bitmap));

        QCOMPARE(readFile(bitmap), kOldBitmap);
        QCOMPARE(folderContents(dir.path()), (QStringList{QStringLiteral("Wallpaper.bmp"), name}));
        QVERIFY(loadUprightPicture(source).isNull());
    }

    // A picture that is gone leaves everything as it is, without an error.
    void missingSourceDoesNothing()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString bitmap = dir.filePath(QStringLiteral("Wallpaper.bmp"));
        writeFile(bitmap, kOldBitmap);

        convertPictureToBitmapFile(dir.filePath(QStringLiteral("gone.png")), bitmap);
        convertPictureToBitmapFile(dir.filePath(QStringLiteral("gone.heic")), dir.filePath(QStringLiteral("new.bmp")));

        QCOMPARE(readFile(bitmap), kOldBitmap);
        QCOMPARE(folderContents(dir.path()), QStringList{QStringLiteral("Wallpaper.bmp")});
        QVERIFY(loadUprightPicture(dir.filePath(QStringLiteral("gone.png"))).isNull());
    }
};

QTEST_GUILESS_MAIN(TstPictureToBmp)
#include "tst_picturetobmp.moc"
