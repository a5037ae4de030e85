// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/JpegToBmp.h"

#include "base/Errors.h"
#include "core/BitmapFile.h"
#include "core/ExifOrientation.h"
#include "core/LargeImage.h"
#include "platform/LargeBuffer.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <jerror.h>

namespace {

constexpr int kGreyLevels = 236;
constexpr quint32 kColourTableSize = 256 * 4;
// Rows are decoded into a buffer of about this size and written with one call; small
// enough to stay in the CPU cache between decoding and writing.
constexpr std::size_t kBatchBytes = 256 * 1024;
// libjpeg keeps every coefficient of a picture stored in several scans (progressive ones)
// until the last scan is in: 128 bytes per 8 x 8 block of each component. A header can claim
// a size whose buffer runs into gigabytes while the file holds a few bytes of data; such a
// picture is refused before anything is allocated. 1 GiB still decodes a progressive
// picture of 178 megapixels at full colour resolution.
constexpr quint64 kMaxDecoderMemory = quint64(1) << 30;

// ---- libjpeg ----------------------------------------------------------------------------

struct ErrorManager {
    jpeg_error_mgr pub; // first member: libjpeg only sees this part
    std::jmp_buf jump;
};

// libjpeg's default error exit calls exit(); ours jumps back into Decompressor::tryRun().
[[noreturn]] void jumpBack(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

// Warnings stay off stderr. Those that mean picture data is missing or garbled end the
// conversion: libjpeg would carry on and paint the rest grey or smeared, and such a
// picture must not replace a good wallpaper.
void filterMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return; // trace output
    switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
        jumpBack(cinfo);
    default:
        break;
    }
}

// The orientation found while libjpeg reads the header. The first APP1 segment that holds an
// EXIF block decides. Until then each APP1 payload (at most 65533 bytes) is read into one
// buffer made before decoding; after it they are skipped unread. A file full of APP1
// segments costs no more memory than one.
struct ExifState {
    std::vector<unsigned char> payload = std::vector<unsigned char>(65535);
    bool found = false;
    int orientation = kOrientationUpright;
};

// Moves n bytes of the current segment into out, or past them when out is null. At the end
// of the file libjpeg's source reports a warning, which ends the decoding (filterMessage).
// False only from a suspending source, which the conversion does not use.
bool takeSegmentBytes(j_decompress_ptr info, unsigned char *out, std::size_t n)
{
    jpeg_source_mgr *src = info->src;
    while (n > 0) {
        if (src->bytes_in_buffer == 0 && !(*src->fill_input_buffer)(info))
            return false;
        const std::size_t chunk = std::min(n, src->bytes_in_buffer);
        if (out) {
            std::memcpy(out, src->next_input_byte, chunk);
            out += chunk;
        }
        src->next_input_byte += chunk;
        src->bytes_in_buffer -= chunk;
        n -= chunk;
    }
    return true;
}

// libjpeg's handler for APP1 segments; runs inside jpeg_read_header, so it holds nothing with
// a destructor (an error jumps out of it).
boolean readApp1(j_decompress_ptr info)
{
    auto *exif = static_cast<ExifState *>(info->client_data);
    unsigned char lengthBytes[2];
    if (!takeSegmentBytes(info, lengthBytes, 2))
        return FALSE;
    const int length = (lengthBytes[0] << 8 | lengthBytes[1]) - 2; // the field counts itself
    if (length <= 0)
        return TRUE;
    unsigned char *into = exif->found ? nullptr : exif->payload.data();
    if (!takeSegmentBytes(info, into, std::size_t(length)))
        return FALSE;
    // Only an EXIF block decides; an XMP segment before it does not.
    if (into && isExifBlock(into, std::size_t(length))) {
        exif->found = true;
        exif->orientation = exifOrientation(into, std::size_t(length));
    }
    return TRUE;
}

class Decompressor {
public:
    Decompressor()
    {
        m_info.err = jpeg_std_error(&m_errors.pub);
        m_errors.pub.error_exit = jumpBack;
        m_errors.pub.emit_message = filterMessage;
        m_info.client_data = &m_exif;
    }
    ~Decompressor() { jpeg_destroy_decompress(&m_info); } // safe also when creation failed
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;

    jpeg_decompress_struct *info() { return &m_info; }

    // Reads the header of a file; the EXIF orientation is known afterwards.
    void readHeader(const QString &source, FILE *input)
    {
        run(source, [&] {
            jpeg_create_decompress(&m_info);
            jpeg_set_marker_processor(&m_info, JPEG_APP0 + 1, readApp1);
            jpeg_stdio_src(&m_info, input);
            jpeg_read_header(&m_info, TRUE);
        });
    }

    int orientation() const { return m_exif.orientation; }

    // Runs libjpeg calls; a libjpeg error becomes JpegError with libjpeg's text.
    template <typename Step>
    void run(const QString &source, Step &&step)
    {
        if (!tryRun(step))
            throw JpegError(QStringLiteral("%1: %2").arg(source, lastMessage()));
    }

private:
    // libjpeg reports an error by jumping back to the setjmp below, skipping the frames in
    // between: a step may hold nothing with a destructor (libjpeg calls and plain values).
    template <typename Step>
    bool tryRun(Step &step)
    {
        if (setjmp(m_errors.jump) != 0)
            return false;
        step();
        return true;
    }

    QString lastMessage()
    {
        char text[JMSG_LENGTH_MAX] = {};
        (*m_errors.pub.format_message)(reinterpret_cast<j_common_ptr>(&m_info), text);
        return QString::fromLocal8Bit(text);
    }

    ErrorManager m_errors{};
    ExifState m_exif;
    jpeg_decompress_struct m_info{};
};

struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// 24-bit colour, or 8-bit grey with its colour table.
BmpLayout layoutFor(quint64 width, quint64 height, bool grey, const QString &source)
{
    return bitmapLayout(width, height, grey ? 8 : 24, grey ? kColourTableSize : 0, source);
}

// File header, info header and, for 8 bits, the colour table: the first entries from the
// quantizer's grey ramp, the rest zero.
std::vector<unsigned char> bmpHeaders(const BmpLayout &layout, const jpeg_decompress_struct &info)
{
    std::vector<unsigned char> h = bitmapHeaders(layout);
    if (layout.bitsPerPixel == 8) {
        const int colours = std::min(info.actual_number_of_colors, 256);
        for (int i = 0; i < colours; ++i) {
            const JSAMPLE grey = info.colormap[0][i];
            unsigned char *entry = &h[kBitmapHeadersSize + 4 * i];
            entry[0] = entry[1] = entry[2] = grey;
        }
    }
    return h;
}

// What libjpeg will hold for a picture stored in several scans; 0 for a single scan, which
// is decoded a row band at a time.
quint64 coefficientBytes(jpeg_decompress_struct &info)
{
    if (!jpeg_has_multiple_scans(&info))
        return 0;
    quint64 blocks = 0;
    for (int i = 0; i < info.num_components; ++i)
        blocks += quint64(info.comp_info[i].width_in_blocks) * info.comp_info[i].height_in_blocks;
    return blocks * sizeof(JBLOCK);
}

// What the decoded rows go into. A bitmap takes 24-bit BGR, and greyscale as indexes into
// kGreyLevels dithered levels for its colour table. An image takes 32-bit pixels (Qt's RGB32,
// bytes B, G, R, 0xff in memory), which Qt scales and draws without a converted copy, and
// greyscale as every one of the 256 levels.
enum class DecodeTarget { Bitmap, Image };

void setDecodingOptions(jpeg_decompress_struct &info, bool grey, DecodeTarget target)
{
    info.scale_num = 1;
    info.scale_denom = 1;
    info.dct_method = JDCT_FLOAT;
    info.do_fancy_upsampling = TRUE;
    info.do_block_smoothing = TRUE;
    if (grey) {
        info.out_color_space = JCS_GRAYSCALE;
        if (target == DecodeTarget::Image)
            return;
        info.quantize_colors = TRUE;
        info.two_pass_quantize = FALSE;
        info.dither_mode = JDITHER_FS;
        info.desired_number_of_colors = kGreyLevels;
    } else {
        // BGRA rather than BGRX: libjpeg-turbo promises 0xff only in the alpha byte, and
        // RGB32 needs it there.
        info.out_color_space = target == DecodeTarget::Image ? JCS_EXT_BGRA : JCS_EXT_BGR;
    }
}

// Reads `count` rows into the given row pointers; a picture that ends early fails.
void readRows(Decompressor &decoder, JSAMPROW *rows, JDIMENSION count, const QString &source)
{
    jpeg_decompress_struct *info = decoder.info();
    JDIMENSION done = 0;
    decoder.run(source, [&] {
        while (done < count) {
            const JDIMENSION got = jpeg_read_scanlines(info, rows + done, count - done);
            if (got == 0)
                break;
            done += got;
        }
    });
    if (done < count)
        throw JpegError(QStringLiteral("%1: picture data ends early").arg(source));
}

// The fuzzing build traces every comparison for coverage. In the per-pixel loops (mirroring,
// turning) that tracing made a large picture take a minute, and it guides nothing there.
#if defined(__clang__)
#define PIXEL_LOOP_WITHOUT_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define PIXEL_LOOP_WITHOUT_COVERAGE
#endif

template <std::size_t PixelSize>
PIXEL_LOOP_WITHOUT_COVERAGE void mirrorRow(JSAMPLE *row, std::size_t width)
{
    if (width < 2)
        return;
    // Written out rather than std::swap_ranges / std::reverse, which are functions of their
    // own and so traced all the same.
    for (JSAMPLE *left = row, *right = row + (width - 1) * PixelSize; left < right;
         left += PixelSize, right -= PixelSize) {
        for (std::size_t b = 0; b < PixelSize; ++b) {
            const JSAMPLE kept = left[b];
            left[b] = right[b];
            right[b] = kept;
        }
    }
}

PIXEL_LOOP_WITHOUT_COVERAGE void mirrorRow(JSAMPLE *row, std::size_t width, std::size_t pixelSize)
{
    switch (pixelSize) {
    case 1: mirrorRow<1>(row, width); return;
    case 3: mirrorRow<3>(row, width); return;
    default: mirrorRow<4>(row, width); return;
    }
}

// Rows per batch: about kBatchBytes, at least one, at most the whole picture.
JDIMENSION batchRowsFor(const BmpLayout &layout)
{
    return JDIMENSION(std::clamp<std::size_t>(kBatchBytes / layout.stride, 1, layout.height));
}

// Upright pictures and those mirrored or turned by 180°: rows are decoded in batches and
// each batch is written at its place in the bottom-up file. Unless the picture is flipped
// top to bottom, a batch's last image row comes first on disk; flipped, its first. The
// bitmap is never held whole, so memory depends on the width only (libjpeg itself keeps a
// progressive picture's coefficients).
void writeRows(Decompressor &decoder, const BmpLayout &layout, OrientationSteps steps,
               BitmapFileWriter &out, const QString &source)
{
    const std::size_t stride = layout.stride;
    const std::size_t pixelSize = layout.bitsPerPixel / 8;
    const JDIMENSION batchRows = batchRowsFor(layout);
    // Zero-filled once: libjpeg writes only the pixels, so the row padding stays zero.
    std::vector<JSAMPLE> buffer(std::size_t(batchRows) * stride, 0);
    std::vector<JSAMPROW> rows(batchRows);

    for (JDIMENSION top = 0; top < layout.height;) {
        const JDIMENSION count = std::min(batchRows, layout.height - top);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = buffer.data() + std::size_t(steps.flipY ? i : count - 1 - i) * stride;
        readRows(decoder, rows.data(), count, source);
        if (steps.flipX)
            for (JDIMENSION i = 0; i < count; ++i)
                mirrorRow(rows[i], layout.width, pixelSize);
        const quint64 firstFileRow = steps.flipY ? top : layout.height - top - count;
        out.writeAt(buffer.data(), count * stride, layout.pixelOffset + firstFileRow * stride);
        top += count;
    }
}

// Bytes of a decoded picture held whole, without row padding.
quint64 pictureBytes(const jpeg_decompress_struct &info, std::size_t pixelSize)
{
    return quint64(info.output_width) * info.output_height * pixelSize;
}

// The decoded picture, whole; not zero-filled, as decoding writes every byte. Made outside
// libjpeg's jumps.
LargeBuffer pictureBuffer(quint64 bytes, const QString &source)
{
    LargeBuffer buffer{std::size_t(bytes)};
    if (!buffer.data())
        throw JpegError(QStringLiteral("%1: not enough memory to turn the picture upright").arg(source));
    return buffer;
}

// Fills one batch of bitmap rows, the upright picture's rows top to top + count - 1, from the
// stored picture: each upright row is a column of the stored one. The batch is bottom-up like
// the file. Walking the stored rows in the outer loop reads each of them once per batch, a
// few contiguous pixels at a time, while the batch's rows stay in the cache.
template <std::size_t PixelSize>
PIXEL_LOOP_WITHOUT_COVERAGE void gatherColumns(const JSAMPLE *picture, JDIMENSION storedWidth, JDIMENSION storedHeight,
                   OrientationSteps steps, JDIMENSION top, JDIMENSION count, std::size_t stride,
                   JSAMPLE *batch)
{
    const std::size_t storedStride = std::size_t(storedWidth) * PixelSize;
    for (JDIMENSION x = 0; x < storedHeight; ++x) {
        const JDIMENSION sy = steps.flipY ? storedHeight - 1 - x : x;
        const JSAMPLE *storedRow = picture + sy * storedStride;
        JSAMPLE *target = batch + std::size_t(count - 1) * stride + std::size_t(x) * PixelSize;
        for (JDIMENSION j = 0; j < count; ++j, target -= stride) {
            const JDIMENSION y = top + j;
            const JDIMENSION sx = steps.flipX ? storedWidth - 1 - y : y;
            // Byte by byte, not memcpy: a checked build turns each memcpy of a pixel into a
            // library call, which made a large turned picture take minutes there.
            const JSAMPLE *pixel = storedRow + std::size_t(sx) * PixelSize;
            for (std::size_t b = 0; b < PixelSize; ++b)
                target[b] = pixel[b];
        }
    }
}

// Pictures turned by 90° (or mirrored along a diagonal): every bitmap row takes a pixel from
// every stored row, so the decoded picture is held whole, then written in batches.
void writeTransposed(Decompressor &decoder, const BmpLayout &layout, OrientationSteps steps,
                     BitmapFileWriter &out, const QString &source)
{
    const jpeg_decompress_struct &info = *decoder.info();
    const std::size_t pixelSize = layout.bitsPerPixel / 8;
    const JDIMENSION storedWidth = info.output_width, storedHeight = info.output_height;
    const std::size_t storedStride = std::size_t(storedWidth) * pixelSize;
    const LargeBuffer picture = pictureBuffer(pictureBytes(info, pixelSize), source);
    {
        constexpr JDIMENSION kRowsPerCall = 16;
        std::array<JSAMPROW, kRowsPerCall> rows{};
        for (JDIMENSION top = 0; top < storedHeight;) {
            const JDIMENSION count = std::min(kRowsPerCall, storedHeight - top);
            for (JDIMENSION i = 0; i < count; ++i)
                rows[i] = picture.data() + (top + i) * storedStride;
            readRows(decoder, rows.data(), count, source);
            top += count;
        }
    }

    const std::size_t stride = layout.stride;
    const JDIMENSION batchRows = batchRowsFor(layout);
    std::vector<JSAMPLE> batch(std::size_t(batchRows) * stride, 0); // padding stays zero
    for (JDIMENSION top = 0; top < layout.height;) {
        const JDIMENSION count = std::min(batchRows, layout.height - top);
        if (pixelSize == 1)
            gatherColumns<1>(picture.data(), storedWidth, storedHeight, steps, top, count, stride, batch.data());
        else
            gatherColumns<3>(picture.data(), storedWidth, storedHeight, steps, top, count, stride, batch.data());
        const quint64 firstFileRow = layout.height - top - count;
        out.writeAt(batch.data(), count * stride, layout.pixelOffset + firstFileRow * stride);
        top += count;
    }
}

// The memory a decoding holds besides its row buffers: libjpeg's coefficients of a picture
// in several scans, and the held bytes of a decoded picture kept whole. Fails beyond
// kMaxDecoderMemory, before anything is allocated, and leaves libjpeg what remains of it.
void reserveDecoderMemory(jpeg_decompress_struct &info, quint64 held, Decompressor &decoder,
                          const QString &source)
{
    quint64 coefficients = 0;
    decoder.run(source, [&] { coefficients = coefficientBytes(info); });
    if (coefficients + held > kMaxDecoderMemory)
        throw JpegError(QStringLiteral("%1: picture too large to decode (%2 x %3)")
                             .arg(source).arg(info.image_width).arg(info.image_height));
    // libjpeg's own whole-picture buffers stay within the rest: beyond it, libjpeg fails
    // instead of allocating.
    info.mem->max_memory_to_use = long(kMaxDecoderMemory - held);
}

FilePtr openJpeg(const QString &source)
{
    FilePtr input(std::fopen(QFile::encodeName(source).constData(), "rb"));
    if (!input)
        throw JpegError(systemMessage("Cannot open", source, errno));
    return input;
}

// libjpeg's colour conversion gives 8-bit grey or BGR for these; not for CMYK or YCCK.
bool hasDecodedColours(const jpeg_decompress_struct &info)
{
    return info.jpeg_color_space == JCS_GRAYSCALE || info.jpeg_color_space == JCS_YCbCr
        || info.jpeg_color_space == JCS_RGB;
}

// After the header: sets the decoding options and works out the decoded size. The picture's
// upright size is the decoded one, width and height swapped when steps.transpose.
OrientationSteps prepareDecoding(Decompressor &decoder, DecodeTarget target, const QString &source)
{
    jpeg_decompress_struct *info = decoder.info();
    setDecodingOptions(*info, info->jpeg_color_space == JCS_GRAYSCALE, target);
    decoder.run(source, [&] { jpeg_calc_output_dimensions(info); });
    return orientationSteps(decoder.orientation());
}

// ---- into an image ----------------------------------------------------------------------

// Upright pictures and those mirrored or turned by 180°: libjpeg writes each row straight
// into its upright place in the image.
void readImageRows(Decompressor &decoder, OrientationSteps steps, QImage &image, const QString &source)
{
    constexpr JDIMENSION kRowsPerCall = 16;
    const std::size_t pixelSize = std::size_t(image.depth() / 8);
    const JDIMENSION height = JDIMENSION(image.height());
    std::array<JSAMPROW, kRowsPerCall> rows{};
    for (JDIMENSION top = 0; top < height;) {
        const JDIMENSION count = std::min(kRowsPerCall, height - top);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = image.scanLine(int(steps.flipY ? height - 1 - top - i : top + i));
        readRows(decoder, rows.data(), count, source);
        if (steps.flipX)
            for (JDIMENSION i = 0; i < count; ++i)
                mirrorRow(rows[i], std::size_t(image.width()), pixelSize);
        top += count;
    }
}

// Puts stored rows top to top + count - 1 (in band, storedStride bytes apart) into the columns
// of the upright image they become. Every upright row takes a few contiguous pixels per band,
// so the image's rows are each touched once per band.
template <std::size_t PixelSize>
PIXEL_LOOP_WITHOUT_COVERAGE void scatterColumns(const JSAMPLE *band, std::size_t storedStride, JDIMENSION top,
                                                JDIMENSION count, OrientationSteps steps, QImage &image)
{
    const JDIMENSION storedWidth = JDIMENSION(image.height()), storedHeight = JDIMENSION(image.width());
    const std::size_t firstColumn = steps.flipY ? storedHeight - top - count : top;
    for (JDIMENSION y = 0; y < storedWidth; ++y) {
        const JDIMENSION sx = steps.flipX ? storedWidth - 1 - y : y;
        JSAMPLE *target = image.scanLine(int(y)) + firstColumn * PixelSize;
        for (JDIMENSION i = 0; i < count; ++i) {
            // Upright column firstColumn + i shows stored row top + i, or the band reversed.
            const JDIMENSION row = steps.flipY ? count - 1 - i : i;
            const JSAMPLE *pixel = band + row * storedStride + std::size_t(sx) * PixelSize;
            for (std::size_t b = 0; b < PixelSize; ++b)
                target[i * PixelSize + b] = pixel[b];
        }
    }
}

// Pictures turned by 90° (or mirrored along a diagonal): stored rows are decoded a band at a
// time and put into the image's columns, never held whole beside the image.
void readImageColumns(Decompressor &decoder, OrientationSteps steps, QImage &image, const QString &source)
{
    constexpr JDIMENSION kRowsPerBand = 16;
    const std::size_t pixelSize = std::size_t(image.depth() / 8);
    const JDIMENSION storedHeight = JDIMENSION(image.width());
    const std::size_t storedStride = std::size_t(image.height()) * pixelSize;
    std::vector<JSAMPLE> band(kRowsPerBand * storedStride);
    std::array<JSAMPROW, kRowsPerBand> rows{};
    for (JDIMENSION i = 0; i < kRowsPerBand; ++i)
        rows[i] = band.data() + i * storedStride;
    for (JDIMENSION top = 0; top < storedHeight;) {
        const JDIMENSION count = std::min(kRowsPerBand, storedHeight - top);
        readRows(decoder, rows.data(), count, source);
        if (pixelSize == 1)
            scatterColumns<1>(band.data(), storedStride, top, count, steps, image);
        else
            scatterColumns<4>(band.data(), storedStride, top, count, steps, image);
        top += count;
    }
}

} // namespace

int readJpegOrientation(const QString &path)
{
    const FilePtr input(std::fopen(QFile::encodeName(path).constData(), "rb"));
    if (!input)
        return kOrientationUpright;
    Decompressor decoder;
    try {
        decoder.readHeader(path, input.get());
    } catch (const JpegError &) {
        return kOrientationUpright;
    }
    return decoder.orientation();
}

static void convertJpeg(const QString &source, const QString &dest)
{
    if (!QFileInfo(source).isFile())
        return;

    const FilePtr input = openJpeg(source);
    Decompressor decoder;
    jpeg_decompress_struct *info = decoder.info();
    decoder.readHeader(source, input.get());

    if (!hasDecodedColours(*info))
        throw JpegError(QStringLiteral("%1: unsupported JPEG colour components (%2)")
                             .arg(source).arg(info->num_components));
    const bool grey = info->jpeg_color_space == JCS_GRAYSCALE;
    // The bitmap shows the picture upright: turned by 90°, its width and height swap.
    const OrientationSteps steps = prepareDecoding(decoder, DecodeTarget::Bitmap, source);
    const BmpLayout layout = steps.transpose
        ? layoutFor(info->output_height, info->output_width, grey, source)
        : layoutFor(info->output_width, info->output_height, grey, source);
    // Only a picture turned by 90° is held whole; the others stream into the file.
    const quint64 held = steps.transpose ? pictureBytes(*info, layout.bitsPerPixel / 8) : 0;
    reserveDecoderMemory(*info, held, decoder, source);
    checkFreeSpace(dest, layout.fileSize);

    BitmapFileWriter out(dest);
    decoder.run(source, [&] { jpeg_start_decompress(info); });
    const std::vector<unsigned char> headers = bmpHeaders(layout, *info);
    out.writeAt(headers.data(), headers.size(), 0);
    if (steps.transpose)
        writeTransposed(decoder, layout, steps, out, source);
    else
        writeRows(decoder, layout, steps, out, source);
    decoder.run(source, [&] { jpeg_finish_decompress(info); });
    out.commit();
}

void convertJpegToBitmapFile(const QString &source, const QString &dest)
{
    // The bitmap writer's failures are reported as this decoder's, like its own.
    try {
        convertJpeg(source, dest);
    } catch (const JpegError &) {
        throw;
    } catch (const PictureError &e) {
        throw JpegError(e.message());
    }
}

QImage loadJpegPicture(const QString &path)
{
    const FilePtr input = openJpeg(path);
    Decompressor decoder;
    jpeg_decompress_struct *info = decoder.info();
    decoder.readHeader(path, input.get());
    if (!hasDecodedColours(*info))
        return {};
    const bool grey = info->jpeg_color_space == JCS_GRAYSCALE;
    const OrientationSteps steps = prepareDecoding(decoder, DecodeTarget::Image, path);
    const QSize stored(int(info->output_width), int(info->output_height));
    const QSize size = steps.transpose ? stored.transposed() : stored;
    const quint64 pixelSize = grey ? 1 : 4;
    const quint64 stride = (quint64(size.width()) * pixelSize + 3) & ~quint64(3); // Qt's row alignment
    reserveDecoderMemory(*info, stride * quint64(size.height()), decoder, path);

    QImage image = largeImage(size, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull())
        throw JpegError(QStringLiteral("%1: not enough memory for the picture").arg(path));
    decoder.run(path, [&] { jpeg_start_decompress(info); });
    if (steps.transpose)
        readImageColumns(decoder, steps, image, path);
    else
        readImageRows(decoder, steps, image, path);
    decoder.run(path, [&] { jpeg_finish_decompress(info); });
    return image;
}
