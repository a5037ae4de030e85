// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestBytes.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestJpeg.h"
#include "base/Errors.h"
#include "core/JpegToBmp.h"
#include "core/PictureToBmp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

// The test pictures are made and read back here with libjpeg itself. These helpers keep
// libjpeg's default error handling: they only ever see pictures the test made, so an
// error there is a broken test and may end the process.
namespace {

struct TestPicture {
    int width;
    int height;
    int components; // 1 greyscale, 3 colour, 4 CMYK
    bool progressive;
    std::vector<QByteArray> app1 = {}; // APP1 segments (EXIF blocks)
};

// Smooth gradients, different in every channel, so that JPEG keeps them close and a
// swapped channel or a flipped row order shows.
int patternValue(int x, int y, int channel, int width, int height)
{
    const int w = std::max(width - 1, 1), h = std::max(height - 1, 1);
    switch (channel) {
    case 0: return x * 255 / w;                             // red / grey / cyan
    case 1: return y * 255 / h;                             // green / magenta
    case 2: return 255 - (x * w + y * h) * 255 / (w * w + h * h); // blue / yellow
    default: return 64;                                     // black
    }
}

struct Compressor {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    Compressor()
    {
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
    }
    ~Compressor() { jpeg_destroy_compress(&info); }
};

struct Decompressor {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    Decompressor()
    {
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
};

struct FreeDeleter {
    void operator()(unsigned char *p) const { std::free(p); }
};

QByteArray makeJpeg(const TestPicture &p)
{
    Compressor c;
    unsigned char *raw = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c.info, &raw, &size);
    c.info.image_width = JDIMENSION(p.width);
    c.info.image_height = JDIMENSION(p.height);
    c.info.input_components = p.components;
    c.info.in_color_space = p.components == 1 ? JCS_GRAYSCALE
                            : p.components == 3 ? JCS_RGB
                                                : JCS_CMYK;
    jpeg_set_defaults(&c.info);
    jpeg_set_quality(&c.info, 90, TRUE);
    if (p.progressive)
        jpeg_simple_progression(&c.info);
    jpeg_start_compress(&c.info, TRUE);
    testjpeg::WriteApp1Segments(c.info, p.app1);
    std::vector<JSAMPLE> row(std::size_t(p.width) * p.components);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x)
            for (int ch = 0; ch < p.components; ++ch)
                row[std::size_t(x) * p.components + ch] =
                    JSAMPLE(patternValue(x, y, ch, p.width, p.height));
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&c.info, rows, 1);
    }
    jpeg_finish_compress(&c.info);
    const std::unique_ptr<unsigned char, FreeDeleter> owner(raw);
    return QByteArray(reinterpret_cast<const char *>(raw), qsizetype(size));
}

// The wallpaper's decoder settings: float IDCT, smooth upsampling, block smoothing; colour
// as blue, green, red; greyscale as indexes into 236 dithered grey levels for a bitmap, or
// all 256 levels for an image.
struct Decoded {
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<QByteArray> rows; // top row first, width * components bytes each
};

Decoded decodeLikeWallpaper(const QByteArray &jpeg, bool ditheredGrey = true)
{
    Decompressor d;
    jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d.info, TRUE);
    d.info.dct_method = JDCT_FLOAT;
    d.info.do_fancy_upsampling = TRUE;
    d.info.do_block_smoothing = TRUE;
    if (d.info.jpeg_color_space == JCS_GRAYSCALE && ditheredGrey) {
        d.info.quantize_colors = TRUE;
        d.info.two_pass_quantize = FALSE;
        d.info.dither_mode = JDITHER_FS;
        d.info.desired_number_of_colors = 236;
    } else if (d.info.jpeg_color_space != JCS_GRAYSCALE) {
        d.info.out_color_space = JCS_EXT_BGR;
    }
    jpeg_start_decompress(&d.info);
    Decoded out;
    out.width = int(d.info.output_width);
    out.height = int(d.info.output_height);
    out.components = d.info.output_components;
    while (d.info.output_scanline < d.info.output_height) {
        QByteArray row(qsizetype(out.width) * out.components, '\0');
        JSAMPROW rows[] = {reinterpret_cast<JSAMPROW>(row.data())};
        jpeg_read_scanlines(&d.info, rows, 1);
        out.rows.push_back(row);
    }
    jpeg_finish_decompress(&d.info);
    return out;
}

// The picture turned a quarter clockwise: its left column, read bottom to top, becomes the
// top row.
Decoded turnedClockwise(const Decoded &d)
{
    Decoded out{d.height, d.width, d.components, {}};
    for (int y = 0; y < out.height; ++y) {
        QByteArray row;
        for (int x = 0; x < out.width; ++x)
            row.append(d.rows[std::size_t(d.height - 1 - x)].mid(qsizetype(y) * d.components, d.components));
        out.rows.push_back(row);
    }
    return out;
}

// The picture mirrored left to right.
Decoded mirrored(Decoded d)
{
    for (QByteArray &row : d.rows) {
        QByteArray turned;
        for (int x = d.width - 1; x >= 0; --x)
            turned.append(row.mid(qsizetype(x) * d.components, d.components));
        row = turned;
    }
    return d;
}

// How a viewer shows a picture stored with the given EXIF orientation.
Decoded upright(const Decoded &d, int orientation)
{
    const Decoded half = turnedClockwise(turnedClockwise(d));
    switch (orientation) {
    case 2: return mirrored(d);
    case 3: return half;
    case 4: return mirrored(half);
    case 5: return mirrored(turnedClockwise(d));
    case 6: return turnedClockwise(d);
    case 7: return mirrored(turnedClockwise(half));
    case 8: return turnedClockwise(half);
    default: return d;
    }
}

// The expected file, field by field.
QByteArray expectedBmp(const Decoded &d)
{
    const bool grey = d.components == 1;
    const quint32 bits = grey ? 8 : 24;
    const quint32 stride = ((quint32(d.width) * bits + 31) & ~31u) / 8;
    const quint32 offset = grey ? 1078 : 54;
    const quint32 imageSize = stride * quint32(d.height);

    QByteArray bmp("BM");
    appendLe32(bmp, offset + imageSize); // file size
    appendLe16(bmp, 0);
    appendLe16(bmp, 0);
    appendLe32(bmp, offset);
    appendLe32(bmp, 40); // header size
    appendLe32(bmp, quint32(d.width));
    appendLe32(bmp, quint32(d.height)); // positive: bottom row first
    appendLe16(bmp, 1);                 // planes
    appendLe16(bmp, quint16(bits));
    appendLe32(bmp, 0); // no compression
    appendLe32(bmp, imageSize);
    appendLe32(bmp, 0);
    appendLe32(bmp, 0);
    appendLe32(bmp, 0);
    appendLe32(bmp, 0);
    if (grey) {
        // libjpeg's 236-level grey ramp, then zeros.
        for (int i = 0; i < 256; ++i) {
            const char level = i < 236 ? char((i * 255 + 117) / 235) : 0;
            bmp.append(level).append(level).append(level).append('\0');
        }
    }
    for (auto row = d.rows.rbegin(); row != d.rows.rend(); ++row)
        bmp.append(*row).append(QByteArray(stride - row->size(), '\0'));
    return bmp;
}

// A bitmap's pixel rows (colour table indexes for 8 bits), top row first.
Decoded bitmapRows(const QByteArray &bmp)
{
    Decoded out;
    out.width = qFromLittleEndian<qint32>(bmp.constData() + 18);
    out.height = qFromLittleEndian<qint32>(bmp.constData() + 22);
    out.components = qFromLittleEndian<quint16>(bmp.constData() + 28) / 8;
    const qsizetype offset = qFromLittleEndian<quint32>(bmp.constData() + 10);
    const qsizetype stride = (qsizetype(out.width) * out.components + 3) & ~qsizetype(3);
    for (int y = out.height - 1; y >= 0; --y)
        out.rows.push_back(bmp.mid(offset + y * stride, qsizetype(out.width) * out.components));
    return out;
}

// An image's pixels as a bitmap's rows: grey levels as they are, colours as blue, green, red.
Decoded imageRows(const QImage &image)
{
    const bool grey = image.format() == QImage::Format_Grayscale8;
    Decoded out{image.width(), image.height(), grey ? 1 : 3, {}};
    for (int y = 0; y < image.height(); ++y) {
        if (grey) {
            out.rows.push_back(QByteArray(reinterpret_cast<const char *>(image.constScanLine(y)), out.width));
            continue;
        }
        QByteArray row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            row.append(char(qBlue(pixel))).append(char(qGreen(pixel))).append(char(qRed(pixel)));
        }
        out.rows.push_back(row);
    }
    return out;
}

// The first pixel of a 32-bit image whose top byte is not 0xff, which RGB32 requires (Qt's
// drawing and scaling take those bytes as they are); empty when there is none.
QString firstNotOpaque(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0xff)
                return QStringLiteral("pixel %1, %2 is %3").arg(x).arg(y).arg(line[x], 8, 16, QLatin1Char('0'));
    }
    return {};
}

// Where two pictures first differ; empty when they are the same.
QString firstDifference(const Decoded &got, const Decoded &expected)
{
    if (got.width != expected.width || got.height != expected.height || got.components != expected.components)
        return QStringLiteral("%1 x %2 x %3, expected %4 x %5 x %6")
            .arg(got.width).arg(got.height).arg(got.components)
            .arg(expected.width).arg(expected.height).arg(expected.components);
    for (std::size_t y = 0; y < got.rows.size(); ++y)
        if (got.rows[y] != expected.rows[y])
            return QStringLiteral("row %1 differs").arg(y);
    return {};
}

// Sets a baseline JPEG's frame size, leaving the picture data as it is.
QByteArray withFrameSize(QByteArray jpeg, quint16 width, quint16 height)
{
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return {};
    qToBigEndian(height, jpeg.data() + sof + 5);
    qToBigEndian(width, jpeg.data() + sof + 7);
    return jpeg;
}

} // namespace

class TstJpegToBmp : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_source;
    QString m_dest;

    // Everything in the folder, hidden files included: temporary files start with a dot.
    QStringList folderContents() const
    {
        QStringList names = QDir(m_dir.path()).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        return names;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path()));
        m_source = m_dir.filePath(QStringLiteral("picture.jpg"));
        m_dest = m_dir.filePath(QStringLiteral("Wallpaper.bmp"));
    }

    void convertsLikeLibjpeg_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("components");
        QTest::addColumn<bool>("progressive");
        // Widths chosen for every amount of row padding; the large ones are written in
        // several batches with a short last one.
        QTest::newRow("colour baseline, 1 byte padding") << 33 << 17 << 3 << false;
        QTest::newRow("colour progressive, 2 bytes padding") << 30 << 9 << 3 << true;
        QTest::newRow("colour single pixel") << 1 << 1 << 3 << false;
        QTest::newRow("colour no padding") << 64 << 8 << 3 << true;
        QTest::newRow("colour many rows") << 1031 << 611 << 3 << false;
        QTest::newRow("grey baseline, 3 bytes padding") << 37 << 20 << 1 << false;
        QTest::newRow("grey progressive, no padding") << 64 << 48 << 1 << true;
        QTest::newRow("grey single pixel") << 1 << 1 << 1 << false;
        QTest::newRow("grey many rows") << 1025 << 700 << 1 << false;
    }

    void convertsLikeLibjpeg()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, components);
        QFETCH(bool, progressive);
        const QByteArray jpeg = makeJpeg({width, height, components, progressive});
        writeFile(m_source, jpeg);
        // A longer old bitmap: the new one must replace it, not overwrite its start.
        writeFile(m_dest, QByteArray(8 * 1024 * 1024, 'x'));

        convertJpegToBitmapFile(m_source, m_dest);

        const Decoded decoded = decodeLikeWallpaper(jpeg);
        const QByteArray bmp = readFile(m_dest);
        const QByteArray expected = expectedBmp(decoded);
        QCOMPARE(bmp.size(), expected.size());
        QCOMPARE(bmp.left(54).toHex(' '), expected.left(54).toHex(' '));
        QCOMPARE(bmp.mid(54, components == 1 ? 1024 : 0), expected.mid(54, components == 1 ? 1024 : 0));
        QVERIFY2(bmp == expected, "pixel rows differ from libjpeg's output");
        QCOMPARE(folderContents(), QStringList({"Wallpaper.bmp", "picture.jpg"}));
    }

    // A photo tagged with each EXIF orientation becomes the decoded picture turned the way a
    // viewer shows it; the greyscale ones keep their dithered indexes and colour table.
    void turnsUpright_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("components");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<bool>("bigEndian");
        // 13 x 7: the rows need 1 byte of padding upright and 3 turned by 90° (colour), and
        // 3 and 1 (grey).
        for (int orientation = 1; orientation <= 8; ++orientation) {
            QTest::addRow("colour %d", orientation) << orientation << 3 << 13 << 7 << false << false;
            QTest::addRow("grey %d, Motorola order", orientation) << orientation << 1 << 13 << 7 << false << true;
        }
        // Several batches of rows, the last one short.
        QTest::newRow("colour 6, many rows") << 6 << 3 << 1031 << 611 << false << false;
        QTest::newRow("colour 7, many rows, progressive") << 7 << 3 << 611 << 1031 << true << false;
        QTest::newRow("colour 3, many rows, progressive") << 3 << 3 << 1031 << 611 << true << false;
        QTest::newRow("grey 2, many rows") << 2 << 1 << 1025 << 700 << false << true;
        QTest::newRow("grey 8, many rows, progressive") << 8 << 1 << 1025 << 700 << true << false;
        QTest::newRow("colour 5, single pixel") << 5 << 3 << 1 << 1 << false << false;
        QTest::newRow("colour 6, one row") << 6 << 3 << 9 << 1 << false << false;
    }

    void turnsUpright()
    {
        QFETCH(int, orientation);
        QFETCH(int, components);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, progressive);
        QFETCH(bool, bigEndian);
        const QByteArray jpeg = makeJpeg({width, height, components, progressive,
                                          {testjpeg::ExifBlock(orientation, bigEndian)}});
        writeFile(m_source, jpeg);

        convertJpegToBitmapFile(m_source, m_dest);

        const QByteArray bmp = readFile(m_dest);
        const QByteArray expected = expectedBmp(upright(decodeLikeWallpaper(jpeg), orientation));
        QCOMPARE(bmp.left(54).toHex(' '), expected.left(54).toHex(' '));
        QCOMPARE(bmp.size(), expected.size());
        QVERIFY2(bmp == expected, "pixels differ from libjpeg's output turned upright");
        QCOMPARE(readJpegOrientation(m_source), orientation);
    }

    // Whatever the APP1 segments hold, the conversion goes on: a block it cannot read counts
    // as upright and gives today's bitmap.
    void readsOnlySoundExifBlocks_data()
    {
        using testjpeg::ExifBlock;
        QTest::addColumn<QByteArrayList>("app1");
        QTest::addColumn<int>("orientation");
        const QByteArray camera = ExifBlock(6);
        QByteArray badOrder = camera, badMagic = camera, offsetAtEnd = camera;
        QByteArray countTooLarge = ExifBlock({{0x010F, 2, 4, 0}});
        badOrder[7] = 'M';
        badMagic[8] = 41;
        qToLittleEndian(quint32(camera.size() - 6), offsetAtEnd.data() + 10);
        countTooLarge[14] = countTooLarge[15] = char(0xFF);
        static const char xmpSegment[] = "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
        const QByteArray xmp(xmpSegment, sizeof xmpSegment - 1);   // the segment has no final NUL

        QTest::newRow("no APP1") << QByteArrayList() << 1;
        QTest::newRow("empty APP1") << QByteArrayList{QByteArray()} << 1;
        QTest::newRow("EXIF header only") << QByteArrayList{camera.left(6)} << 1;
        QTest::newRow("cut in the TIFF header") << QByteArrayList{camera.left(12)} << 1;
        QTest::newRow("cut in the orientation entry's padding") << QByteArrayList{camera.left(6 + 8 + 2 + 12 + 10)} << 1;
        QTest::newRow("unknown byte order") << QByteArrayList{badOrder} << 1;
        QTest::newRow("wrong TIFF magic") << QByteArrayList{badMagic} << 1;
        QTest::newRow("directory offset far beyond the block")
            << QByteArrayList{ExifBlock({{0x0112, 3, 1, 6}}, false, 0xFFFFFFF0u)} << 1;
        QTest::newRow("directory offset just past the block")
            << QByteArrayList{offsetAtEnd} << 1;
        QTest::newRow("65535 entries claimed, one there") << QByteArrayList{countTooLarge} << 1;
        QTest::newRow("orientation 0") << QByteArrayList{ExifBlock(0)} << 1;
        QTest::newRow("orientation 9") << QByteArrayList{ExifBlock(9)} << 1;
        QTest::newRow("orientation as a LONG") << QByteArrayList{ExifBlock({{0x0112, 4, 1, 6}})} << 1;
        QTest::newRow("two orientation values") << QByteArrayList{ExifBlock({{0x0112, 3, 2, 6}})} << 1;
        // Sound blocks in unusual places.
        QTest::newRow("directory at the end of a full-size block")
            << QByteArrayList{ExifBlock({{0x0112, 3, 1, 5}}, true, 65533 - 6 - 2 - 12 - 4)} << 5;
        QTest::newRow("XMP segment before the EXIF block") << QByteArrayList{xmp, camera} << 6;
        QTest::newRow("the first EXIF block decides") << QByteArrayList{ExifBlock(3), camera} << 3;
        QTest::newRow("a damaged first EXIF block decides") << QByteArrayList{badOrder, ExifBlock(3)} << 1;
    }

    void readsOnlySoundExifBlocks()
    {
        QFETCH(QByteArrayList, app1);
        QFETCH(int, orientation);
        const QByteArray jpeg = makeJpeg({13, 7, 3, false, {app1.begin(), app1.end()}});
        writeFile(m_source, jpeg);

        convertJpegToBitmapFile(m_source, m_dest);

        QCOMPARE(readJpegOrientation(m_source), orientation);
        QVERIFY2(readFile(m_dest) == expectedBmp(upright(decodeLikeWallpaper(jpeg), orientation)),
                 "bitmap differs from libjpeg's output turned by the expected orientation");
    }

    // Independent of the decoder above: the bitmap shows the picture that was compressed.
    void pixelsMatchThePicture_data()
    {
        QTest::addColumn<int>("components");
        QTest::newRow("colour") << 3;
        QTest::newRow("grey") << 1;
    }

    void pixelsMatchThePicture()
    {
        QFETCH(int, components);
        const int width = 45, height = 30;
        writeFile(m_source, makeJpeg({width, height, components, false}));

        convertJpegToBitmapFile(m_source, m_dest);

        const QByteArray bmp = readFile(m_dest);
        const int offset = qFromLittleEndian<quint32>(bmp.constData() + 10);
        const int stride = (width * components + 3) & ~3;
        QCOMPARE(bmp.size(), offset + stride * height);
        int worst = 0;
        for (int y = 0; y < height; ++y) {
            const char *row = bmp.constData() + offset + (height - 1 - y) * stride;
            for (int x = 0; x < width; ++x) {
                if (components == 1) {
                    const uchar index = uchar(row[x]);
                    QVERIFY(index < 236);
                    const int grey = uchar(bmp[54 + 4 * index]);
                    worst = std::max(worst, std::abs(grey - patternValue(x, y, 0, width, height)));
                } else {
                    for (int ch = 0; ch < 3; ++ch) {
                        const int stored = uchar(row[3 * x + 2 - ch]); // blue, green, red
                        worst = std::max(worst, std::abs(stored - patternValue(x, y, ch, width, height)));
                    }
                }
            }
        }
        QVERIFY2(worst <= 16, qPrintable(QStringLiteral("largest deviation %1").arg(worst)));
    }

    // The image holds the bitmap's pixels, turned upright the same way: colours exactly,
    // greyscale as libjpeg's own 256 levels where the bitmap dithers to 236.
    void imageHoldsTheBitmapsPixels_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        // 13 x 7: rows of every length modulo 4 upright and turned, so Qt's row padding shows.
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const std::vector<QByteArray> exif = {testjpeg::ExifBlock(orientation, false)};
            QTest::addRow("colour %d", orientation) << makeJpeg({13, 7, 3, false, exif});
            QTest::addRow("grey %d", orientation) << makeJpeg({13, 7, 1, false, exif});
        }
        // Many bands of rows, the last one short.
        QTest::newRow("colour 6, many rows, progressive")
            << makeJpeg({1031, 611, 3, true, {testjpeg::ExifBlock(6, false)}});
        QTest::newRow("colour 7, many rows") << makeJpeg({611, 1031, 3, false, {testjpeg::ExifBlock(7, false)}});
        QTest::newRow("grey 8, many rows") << makeJpeg({1025, 700, 1, false, {testjpeg::ExifBlock(8, true)}});
        QTest::newRow("colour 4, many rows") << makeJpeg({1031, 611, 3, false, {testjpeg::ExifBlock(4, false)}});
        QTest::newRow("colour 6, single pixel") << makeJpeg({1, 1, 3, false, {testjpeg::ExifBlock(6, false)}});
        // Real encoders' files: odd sizes with 4:2:0, progressive 4:4:4, arithmetic coding
        // with restart markers, a camera's orientation tag.
        const QDir fixtures(QStringLiteral(LUMIVA_JPEG_FIXTURES));
        for (const QString &name : fixtures.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(name)) << readFile(fixtures.filePath(name));
    }

    void imageHoldsTheBitmapsPixels()
    {
        QFETCH(QByteArray, jpeg);
        QVERIFY(!jpeg.isEmpty());
        writeFile(m_source, jpeg);
        convertJpegToBitmapFile(m_source, m_dest);
        const Decoded bitmap = bitmapRows(readFile(m_dest));

        const QImage image = loadJpegPicture(m_source);

        const bool grey = bitmap.components == 1;
        QCOMPARE(image.format(), grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
        if (!grey) {
            const QString opaque = firstNotOpaque(image);
            QVERIFY2(opaque.isEmpty(), qPrintable(opaque));
        }
        const Decoded expected = grey ? upright(decodeLikeWallpaper(jpeg, false), readJpegOrientation(m_source))
                                      : bitmap;
        QCOMPARE(QSize(expected.width, expected.height), QSize(bitmap.width, bitmap.height));
        const QString fault = firstDifference(imageRows(image), expected);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The preview and the composed wallpaper take the same image.
        QCOMPARE(loadUprightPicture(m_source), image);
    }

    // CMYK is left to Qt's reader; whatever the bitmap refuses otherwise, the image refuses
    // too, and the preview shows nothing.
    void imageFailsWhereTheBitmapDoes_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("reason"); // part of the message, where it matters
        const QByteArray baseline = makeJpeg({64, 64, 3, false});
        const QByteArray progressive = makeJpeg({64, 64, 3, true});
        QTest::newRow("truncated baseline") << baseline.left(baseline.size() * 2 / 3) << QString();
        QTest::newRow("truncated progressive") << progressive.left(progressive.size() * 2 / 3) << QString();
        QTest::newRow("not a JPEG") << QByteArray("BM this is no picture") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
        // 20000 x 20000 is a bitmap the disk may take, but an image of 1.6 GB held whole.
        QTest::newRow("image beyond the ceiling")
            << withFrameSize(baseline, 20000, 20000) << QStringLiteral("too large");
    }

    void imageFailsWhereTheBitmapDoes()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, reason);
        writeFile(m_source, source);

        QString message;
        try {
            loadJpegPicture(m_source);
            QFAIL("no JpegError");
        } catch (const JpegError &e) {
            message = e.message();
        }
        QVERIFY2(!message.isEmpty() && message.contains(reason), qPrintable(message));
        QVERIFY(loadUprightPicture(m_source).isNull());
    }

    void cmykImageIsLeftToQt()
    {
        writeFile(m_source, makeJpeg({16, 12, 4, false}));
        QVERIFY(loadJpegPicture(m_source).isNull());
        QCOMPARE(loadUprightPicture(m_source).size(), QSize(16, 12));
    }

    void failsAndKeepsOldBitmap_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("reason"); // part of the message, where it matters
        const QByteArray baseline = makeJpeg({64, 64, 3, false});
        const QByteArray progressive = makeJpeg({64, 64, 3, true});
        QByteArray markerInScan = baseline;
        markerInScan.replace(baseline.size() * 2 / 3, 2, QByteArray("\xFF\xD9", 2));

        QTest::newRow("CMYK") << makeJpeg({16, 16, 4, false}) << QString();
        QTest::newRow("CMYK progressive") << makeJpeg({16, 16, 4, true}) << QString();
        QTest::newRow("truncated baseline") << baseline.left(baseline.size() * 2 / 3) << QString();
        QTest::newRow("truncated progressive") << progressive.left(progressive.size() * 2 / 3) << QString();
        QTest::newRow("scan cut by a marker") << markerInScan << QString();
        QTest::newRow("header only") << baseline.left(20) << QString();
        QTest::newRow("not a JPEG") << QByteArray("BM this is no picture") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
        // 65000 x 65000 needs a bitmap of about 12 GB; it must fail before any decoding.
        QTest::newRow("too large for a bitmap")
            << withFrameSize(baseline, 65000, 65000) << QStringLiteral("too large");
    }

    void failsAndKeepsOldBitmap()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, reason);
        writeFile(m_source, source);
        const QByteArray old("BM the previous wallpaper");
        writeFile(m_dest, old);

        QString message;
        try {
            convertJpegToBitmapFile(m_source, m_dest);
            QFAIL("no JpegError");
        } catch (const JpegError &e) {
            message = e.message();
        }
        QVERIFY(!message.isEmpty());
        QVERIFY2(message.contains(reason), qPrintable(message));
        QCOMPARE(readFile(m_dest), old);
        QCOMPARE(folderContents(), QStringList({"Wallpaper.bmp", "picture.jpg"}));
    }

    void missingSourceDoesNothing_data()
    {
        QTest::addColumn<bool>("folderAtSource");
        QTest::newRow("no such file") << false;
        QTest::newRow("a folder of that name") << true;
    }

    void missingSourceDoesNothing()
    {
        QFETCH(bool, folderAtSource);
        if (folderAtSource)
            QVERIFY(QDir().mkdir(m_source));
        const QByteArray old("BM the previous wallpaper");
        writeFile(m_dest, old);
        const QStringList before = folderContents();

        convertJpegToBitmapFile(m_source, m_dest);

        QCOMPARE(readFile(m_dest), old);
        QCOMPARE(folderContents(), before);
    }

    void unwritableDestFails_data()
    {
        QTest::addColumn<QString>("dest");
        QTest::newRow("folder missing") << QStringLiteral("missing/Wallpaper.bmp");
        QTest::newRow("dest is a folder") << QStringLiteral("Wallpaper.bmp");
    }

    void unwritableDestFails()
    {
        QFETCH(QString, dest);
        writeFile(m_source, makeJpeg({8, 8, 3, false}));
        QVERIFY(QDir().mkdir(m_dest)); // "Wallpaper.bmp" is a folder in both rows
        const QStringList before = folderContents();

        QVERIFY_THROWS_EXCEPTION(JpegError, convertJpegToBitmapFile(m_source, m_dir.filePath(dest)));
        QCOMPARE(folderContents(), before);
        QVERIFY(QDir(m_dest).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstJpegToBmp)
#include "tst_jpegtobmp.moc"
