// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PictureToBmp.h"

#include "base/Errors.h"
#include "core/BitmapFile.h"
#include "core/ExifOrientation.h"
#include "core/JpegToBmp.h"
#include "core/PictureFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <vector>

#include <libheif/heif.h>

namespace {

// Bitmap rows are filled in batches of about this size and written with one call.
constexpr std::size_t kBatchBytes = 256 * 1024;
// An EXIF block larger than this is not read (a JPEG's whole APP1 segment is 64 kB).
constexpr quint32 kMaxExifBytes = 1 << 20;

struct DecodedPicture {
    QImage image;
    OrientationSteps steps;
};

[[noreturn]] void fail(const QString &source, const QString &what)
{
    throw PictureError(QStringLiteral("%1: %2").arg(source, what));
}

[[noreturn]] void failTooLarge(const QString &source, const QSize &size)
{
    fail(source, QStringLiteral("picture too large to decode (%1 x %2)").arg(size.width()).arg(size.height()));
}

// Refuses, from the header's size alone, a picture whose decoded pixels would pass the
// ceiling or whose bitmap would not fit the format's fields.
void checkSize(const QString &source, const QSize &size, quint64 bytesPerPixel)
{
    if (size.width() <= 0 || size.height() <= 0)
        fail(source, QStringLiteral("the picture has no size"));
    if (quint64(size.width()) * quint64(size.height()) * bytesPerPixel > kMaxDecodedPictureBytes)
        failTooLarge(source, size);
    bitmapLayout(quint64(size.width()), quint64(size.height()), 24, 0, source);
}

// ---- orientation ------------------------------------------------------------------------

quint32 readBig32(const uchar *p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }
quint32 readLittle32(const uchar *p) { return quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0]; }

// The orientation in an EXIF block, with or without the "Exif\0\0" prefix of JPEG's APP1.
int orientationOfExif(QByteArray block)
{
    if (!isExifBlock(reinterpret_cast<const uchar *>(block.constData()), std::size_t(block.size())))
        block.prepend(QByteArrayView("Exif\0\0", 6));
    return exifOrientation(reinterpret_cast<const uchar *>(block.constData()), std::size_t(block.size()));
}

// The payload of PNG's "eXIf" chunk, walking the chunks' headers only.
QByteArray pngExif(QFile &file)
{
    qint64 at = 8;
    uchar header[8];
    while (file.seek(at) && file.read(reinterpret_cast<char *>(header), 8) == 8) {
        const quint32 length = readBig32(header);
        const QByteArrayView type(reinterpret_cast<const char *>(header + 4), 4);
        if (type == "eXIf")
            return length <= kMaxExifBytes ? file.read(length) : QByteArray();
        if (type == "IEND" || length > 0x7fffffffu)
            break;
        at += 12 + qint64(length);
    }
    return {};
}

// The payload of a WebP file's "EXIF" chunk.
QByteArray webpExif(QFile &file)
{
    qint64 at = 12;
    uchar header[8];
    while (file.seek(at) && file.read(reinterpret_cast<char *>(header), 8) == 8) {
        const quint32 length = readLittle32(header + 4);
        if (QByteArrayView(reinterpret_cast<const char *>(header), 4) == "EXIF")
            return length <= kMaxExifBytes ? file.read(length) : QByteArray();
        at += 8 + qint64(length) + (length & 1);
    }
    return {};
}

int exifOrientationOfFile(const QString &source, PictureFormat format)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return kOrientationUpright;
    const QByteArray block = format == PictureFormat::Png ? pngExif(file)
                             : format == PictureFormat::WebP ? webpExif(file) : QByteArray();
    return block.isEmpty() ? kOrientationUpright : orientationOfExif(block);
}

// Qt's transformations as EXIF orientation values.
int orientationOf(QImageIOHandler::Transformations transformation)
{
    switch (int(transformation)) {
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return kOrientationUpright;
    }
}

// ---- GIF --------------------------------------------------------------------------------

quint16 readLittle16(const uchar *p) { return quint16(p[0] | p[1] << 8); }

// Reads a file forwards through a buffer of its own: the GIF walk skips a few hundred bytes
// at a time, and a seek and a size query for each would cost system calls apiece.
class ForwardReader {
public:
    explicit ForwardReader(QFile &file) : m_file(file), m_size(file.size()) {}

    bool byte(uchar &value)
    {
        if (m_at == m_end && !refill())
            return false;
        value = uchar(m_buffer[std::size_t(m_at++)]);
        return true;
    }
    bool read(uchar *to, int count)
    {
        for (int i = 0; i < count; ++i)
            if (!byte(to[i]))
                return false;
        return true;
    }
    // False when the file ends before the bytes skipped do.
    bool skip(qint64 count)
    {
        const qint64 buffered = std::min(count, m_end - m_at);
        m_at += buffered;
        count -= buffered;
        if (count == 0)
            return true;
        const qint64 to = m_file.pos() + count;   // the file stands at the end of the buffer
        m_at = m_end = 0;
        return to <= m_size && m_file.seek(to);
    }

private:
    bool refill()
    {
        m_at = 0;
        m_end = std::max<qint64>(0, m_file.read(m_buffer.data(), qint64(m_buffer.size())));
        return m_end > 0;
    }

    QFile &m_file;
    const qint64 m_size;
    std::vector<char> m_buffer = std::vector<char>(64 * 1024);
    qint64 m_at = 0;
    qint64 m_end = 0;
};

// Skips a chain of data sub-blocks; false when the file ends inside it.
bool skipSubBlocks(ForwardReader &in)
{
    uchar length = 0;
    while (in.byte(length)) {
        if (length == 0)
            return true;
        if (!in.skip(length))
            return false;
    }
    return false;
}

// Qt's GIF reader allocates the logical screen, whose size is not what QImageReader::size()
// reports, and hands back a frame whose data was cut off as if it were whole. So the screen
// is checked against the ceiling here, and the first frame's data must be complete.
void checkGif(const QString &source)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        fail(source, file.errorString());
    ForwardReader in(file);
    const auto sizeAt = [](const uchar *p) { return QSize(std::max(1, int(readLittle16(p))), std::max(1, int(readLittle16(p + 2)))); };
    const auto colourTableBytes = [](uchar flags) { return flags & 0x80 ? 3 << ((flags & 7) + 1) : 0; };
    uchar screen[13];
    if (!in.read(screen, 13))
        fail(source, QStringLiteral("the GIF file ends in its header"));
    checkSize(source, sizeAt(screen + 6), 4);
    uchar kind = 0;
    bool whole = in.skip(colourTableBytes(screen[10]));
    while (whole && in.byte(kind)) {
        if (kind == 0x21) {                     // extension: label, then sub-blocks
            whole = in.byte(kind) && skipSubBlocks(in);
        } else if (kind == 0x2C) {              // the first frame
            uchar descriptor[9];
            if (!in.read(descriptor, 9))
                break;
            checkSize(source, sizeAt(descriptor + 4), 4);
            if (in.skip(colourTableBytes(descriptor[8]) + 1) && skipSubBlocks(in))
                return;
            break;
        } else {
            fail(source, QStringLiteral("the GIF file holds no picture"));
        }
    }
    fail(source, QStringLiteral("the GIF file ends before its first picture does"));
}

// ---- decoding ---------------------------------------------------------------------------

QByteArray qtFormatName(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Png: return "png";
    case PictureFormat::Gif: return "gif";
    case PictureFormat::Tiff: return "tiff";
    case PictureFormat::WebP: return "webp";
    case PictureFormat::Jpeg: return "jpeg";
    case PictureFormat::Bitmap: return "bmp";
    default: return {};
    }
}

quint64 bytesPerPixelOf(QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    return depth > 32 ? quint64(depth / 8) : 4;
}

// An extended WebP file (VP8X) states its canvas first. Qt's reader allocates the canvas of an
// animation as soon as its size is asked for, and holds about three of them while reading
// the first frame, so the ceiling is checked here first, counting an animation thrice.
void checkWebP(const QString &source)
{
    QFile file(source);
    uchar head[30];
    if (!file.open(QIODevice::ReadOnly) || file.read(reinterpret_cast<char *>(head), 30) != 30
        || QByteArrayView(reinterpret_cast<const char *>(head + 12), 4) != "VP8X")
        return;   // a simple file: Qt reads its size without allocating
    const auto read24 = [](const uchar *p) { return int(p[0] | p[1] << 8 | p[2] << 16); };
    const bool animated = head[20] & 0x02;
    checkSize(source, QSize(1 + read24(head + 24), 1 + read24(head + 27)), animated ? 12 : 4);
}

// PNG, GIF, TIFF and WebP through Qt's readers, the format chosen by the content. The
// orientation is left to the caller.
DecodedPicture decodeWithQt(const QString &source, PictureFormat format)
{
    if (format == PictureFormat::Gif)
        checkGif(source);
    else if (format == PictureFormat::WebP)
        checkWebP(source);
    // Qt's own ceiling (128 MB by default) would refuse 16-bit pictures the program takes;
    // set before the reader's first look, which may already allocate.
    QImageReader::setAllocationLimit(int(kMaxDecodedPictureBytes >> 20) + 1);
    QImageReader reader(source, qtFormatName(format));
    reader.setAutoTransform(false);
    if (!reader.canRead())
        fail(source, reader.errorString());
    const QSize size = reader.size();
    checkSize(source, size.isValid() ? size : QSize(1, 1), bytesPerPixelOf(reader.imageFormat()));

    QImage image;
    if (!reader.read(&image))
        fail(source, reader.errorString());
    checkSize(source, image.size(), bytesPerPixelOf(image.format()));

    int orientation = orientationOf(reader.transformation());
    if (orientation == kOrientationUpright)
        orientation = exifOrientationOfFile(source, format);
    return {std::move(image), orientationSteps(orientation)};
}

// libheif reads through QFile, so names outside the system's code page open on Windows too.
struct HeifFileReader {
    QFile file;

    static int64_t position(void *self) { return static_cast<HeifFileReader *>(self)->file.pos(); }
    static int read(void *data, size_t size, void *self)
    {
        auto &file = static_cast<HeifFileReader *>(self)->file;
        return file.read(static_cast<char *>(data), qint64(size)) == qint64(size) ? 0 : 1;
    }
    static int seek(int64_t position, void *self)
    {
        return static_cast<HeifFileReader *>(self)->file.seek(position) ? 0 : 1;
    }
    static heif_reader_grow_status waitForSize(int64_t size, void *self)
    {
        return size <= static_cast<HeifFileReader *>(self)->file.size()
            ? heif_reader_grow_status_size_reached : heif_reader_grow_status_size_beyond_eof;
    }
};

struct HeifContextFree { void operator()(heif_context *c) const { heif_context_free(c); } };
struct HeifHandleRelease { void operator()(heif_image_handle *h) const { heif_image_handle_release(h); } };
struct HeifOptionsFree { void operator()(heif_decoding_options *o) const { heif_decoding_options_free(o); } };

void check(const heif_error &error, const QString &source)
{
    if (error.code != heif_error_Ok)
        fail(source, QString::fromUtf8(error.message));
}

// A HEIF file read as far as its primary picture's header.
struct HeifHeader {
    HeifFileReader input;
    std::unique_ptr<heif_context, HeifContextFree> context;
    std::unique_ptr<heif_image_handle, HeifHandleRelease> handle;

    explicit HeifHeader(const QString &source)
    {
        input.file.setFileName(source);
        if (!input.file.open(QIODevice::ReadOnly))
            fail(source, input.file.errorString());
        static const heif_reader kReader = {1, &HeifFileReader::position, &HeifFileReader::read,
                                            &HeifFileReader::seek, &HeifFileReader::waitForSize};
        context.reset(heif_context_alloc());
        check(heif_context_read_from_reader(context.get(), &kReader, &input, nullptr), source);
        heif_image_handle *primary = nullptr;
        check(heif_context_get_primary_image_handle(context.get(), &primary), source);
        handle.reset(primary);
    }
    // With the container's rotation applied, as libheif decodes it.
    QSize size() const
    {
        return {heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())};
    }
};

// HEIC, HEIF and AVIF through libheif, which applies the container's rotation and mirroring
// (those, not an EXIF tag, say how such a picture is seen).
DecodedPicture decodeHeif(const QString &source)
{
    const HeifHeader header(source);
    const auto &handle = header.handle;
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get());
    checkSize(source, header.size(), 4);

    const std::unique_ptr<heif_decoding_options, HeifOptionsFree> options(heif_decoding_options_alloc());
    options->convert_hdr_to_8bit = 1;
    heif_image *decoded = nullptr;
    check(heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                            options.get()), source);
    // The QImage uses libheif's pixels in place and releases them with itself.
    int stride = 0;
    const uint8_t *pixels = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0) {
        heif_image_release(decoded);
        fail(source, QStringLiteral("no picture decoded"));
    }
    QImage image(pixels, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888,
                 [](void *img) { heif_image_release(static_cast<heif_image *>(img)); }, decoded);
    return {std::move(image), orientationSteps(kOrientationUpright)};
}

DecodedPicture decodePicture(const QString &source, PictureFormat format)
{
    if (format == PictureFormat::Heif)
        return decodeHeif(source);
    return decodeWithQt(source, format);
}

// ---- writing ----------------------------------------------------------------------------

// The fuzzing build traces every comparison for coverage; in the per-pixel loops that
// tracing costs minutes on a large picture and guides nothing.
#if defined(__clang__)
#define PIXEL_LOOP_WITHOUT_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define PIXEL_LOOP_WITHOUT_COVERAGE
#endif

// Premultiplied colour is colour laid over black.
PIXEL_LOOP_WITHOUT_COVERAGE void putPixel(uchar *to, QRgb premultiplied)
{
    to[0] = uchar(qBlue(premultiplied));
    to[1] = uchar(qGreen(premultiplied));
    to[2] = uchar(qRed(premultiplied));
}

// Upright rows top to top + count - 1 of a picture that is not turned by 90°: the stored
// rows are converted a band at a time, never the whole picture at once.
PIXEL_LOOP_WITHOUT_COVERAGE void fillRows(const QImage &stored, OrientationSteps steps, int top, int count,
              std::size_t stride, uchar *batch)
{
    const int width = stored.width();
    const int first = steps.flipY ? stored.height() - top - count : top;
    QImage band(stored.constScanLine(first), width, count, stored.bytesPerLine(), stored.format());
    band.setColorTable(stored.colorTable());
    band = band.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int j = 0; j < count; ++j) {
        // Batch rows are bottom-up like the file.
        const int bandRow = steps.flipY ? count - 1 - j : j;
        const auto *from = reinterpret_cast<const QRgb *>(band.constScanLine(bandRow));
        uchar *to = batch + std::size_t(count - 1 - j) * stride;
        for (int x = 0; x < width; ++x)
            putPixel(to + 3 * std::size_t(x), from[steps.flipX ? width - 1 - x : x]);
    }
}

// Upright rows of a picture turned by 90°: each is a column of the stored picture, which has
// been converted whole to premultiplied 32-bit pixels.
PIXEL_LOOP_WITHOUT_COVERAGE void fillColumns(const QImage &stored, OrientationSteps steps, int top, int count,
                 std::size_t stride, uchar *batch)
{
    const int storedWidth = stored.width(), storedHeight = stored.height();
    for (int x = 0; x < storedHeight; ++x) {
        const int sy = steps.flipY ? storedHeight - 1 - x : x;
        const auto *storedRow = reinterpret_cast<const QRgb *>(stored.constScanLine(sy));
        uchar *target = batch + std::size_t(count - 1) * stride + 3 * std::size_t(x);
        for (int j = 0; j < count; ++j, target -= stride) {
            const int y = top + j;
            putPixel(target, storedRow[steps.flipX ? storedWidth - 1 - y : y]);
        }
    }
}

void writeBitmap(DecodedPicture &picture, const QString &source, const QString &dest)
{
    const OrientationSteps steps = picture.steps;
    const QImage &stored = picture.image;
    const BmpLayout layout = steps.transpose
        ? bitmapLayout(quint64(stored.height()), quint64(stored.width()), 24, 0, source)
        : bitmapLayout(quint64(stored.width()), quint64(stored.height()), 24, 0, source);
    checkFreeSpace(dest, layout.fileSize);
    if (steps.transpose)
        picture.image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (picture.image.isNull())
        fail(source, QStringLiteral("not enough memory to turn the picture upright"));

    BitmapFileWriter out(dest);
    const std::vector<unsigned char> headers = bitmapHeaders(layout);
    out.writeAt(headers.data(), headers.size(), 0);
    const int batchRows = int(std::clamp<std::size_t>(kBatchBytes / layout.stride, 1, layout.height));
    std::vector<uchar> batch(std::size_t(batchRows) * layout.stride, 0); // padding stays zero
    const int height = int(layout.height);
    for (int top = 0; top < height;) {
        const int count = std::min(batchRows, height - top);
        if (steps.transpose)
            fillColumns(picture.image, steps, top, count, layout.stride, batch.data());
        else
            fillRows(picture.image, steps, top, count, layout.stride, batch.data());
        out.writeAt(batch.data(), std::size_t(count) * layout.stride,
                    layout.pixelOffset + quint64(height - top - count) * layout.stride);
        top += count;
    }
    out.commit();
}

// The steps as Qt's transformations, for previews.
QImage uprightImage(const QImage &stored, OrientationSteps steps)
{
    QImage upright = stored.mirrored(steps.flipX, steps.flipY);
    return steps.transpose ? upright.transformed(QTransform(0, 1, 1, 0, 0, 0)) : upright;
}

QImage overBlack(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::black);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    return opaque;
}

} // namespace

void convertPictureToBitmapFile(const QString &source, const QString &dest)
{
    if (!QFileInfo(source).isFile())
        return;
    const PictureFormat format = pictureFormatOfFile(source);
    if (!isDecodedFormat(format))
        fail(source, QStringLiteral("not a picture format this program decodes"));
    DecodedPicture picture = decodePicture(source, format);
    writeBitmap(picture, source, dest);
}

QImage loadUprightPicture(const QString &path)
{
    const PictureFormat format = pictureFormatOfFile(path);
    try {
        if (isDecodedFormat(format)) {
            const DecodedPicture picture = decodePicture(path, format);
            return overBlack(uprightImage(picture.image, picture.steps));
        }
        if (format == PictureFormat::Jpeg) {
            // The wallpaper's own decoder, several times faster than Qt's reader and with
            // the bitmap's pixels; it leaves CMYK pictures to Qt's reader.
            QImage jpeg = loadJpegPicture(path);
            if (!jpeg.isNull())
                return jpeg;
        }
        // BMP, and JPEG in CMYK: Qt's readers, which turn a JPEG by its EXIF tag themselves.
        QImageReader reader(path, qtFormatName(format));
        reader.setAutoTransform(true);
        checkSize(path, reader.size(), 4);
        return overBlack(reader.read());
    } catch (const PictureError &) {
        return {};
    }
}

QSize uprightPictureSize(const QString &path)
{
    const PictureFormat format = pictureFormatOfFile(path);
    try {
        QSize size;
        int orientation = kOrientationUpright;
        if (format == PictureFormat::Heif) {
            size = HeifHeader(path).size();
        } else {
            if (format == PictureFormat::Gif)
                checkGif(path);
            else if (format == PictureFormat::WebP)
                checkWebP(path);
            QImageReader::setAllocationLimit(int(kMaxDecodedPictureBytes >> 20) + 1);
            QImageReader reader(path, qtFormatName(format));
            reader.setAutoTransform(false);
            size = reader.size();
            if (format == PictureFormat::Jpeg) {
                orientation = readJpegOrientation(path);
            } else if (isDecodedFormat(format)) {
                orientation = orientationOf(reader.transformation());
                if (orientation == kOrientationUpright)
                    orientation = exifOrientationOfFile(path, format);
            }
        }
        checkSize(path, size, 4);
        return orientationSteps(orientation).transpose ? size.transposed() : size;
    } catch (const PictureError &) {
        return {};
    }
}
