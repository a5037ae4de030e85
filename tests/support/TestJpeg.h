// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JPEG pictures made on the spot with libjpeg, for tests that need real files of every kind.
// libjpeg's default error handling stays: these only ever see what the test asks for, so
// an error here is a broken test.

#include <QByteArray>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace testjpeg {

struct Picture {
    int width = 16;
    int height = 16;
    int components = 3;   // 1 greyscale, 3 colour, 4 CMYK
    bool progressive = false;
    bool arithmetic = false;
    int seed = 0;         // changes the picture, not its size
    std::vector<QByteArray> app1 = {};   // payloads of APP1 segments written after the JFIF header
};

// Writes each payload as an APP1 segment; called between jpeg_start_compress and the rows.
inline void WriteApp1Segments(jpeg_compress_struct &info, const std::vector<QByteArray> &app1)
{
    for (const QByteArray &payload : app1)
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET *>(payload.constData()),
                          unsigned(payload.size()));
}

// One entry of an EXIF image directory. The value field holds a SHORT in its first two bytes
// (in the block's byte order), anything else as a 32-bit number or offset.
struct ExifEntry {
    quint16 tag = 0x0112;   // orientation
    quint16 type = 3;       // SHORT
    quint32 count = 1;
    quint32 value = 1;
};

// An EXIF APP1 payload as cameras write it: "Exif\0\0", the TIFF header in the given byte
// order, the first directory at directoryOffset (8: right after the header; larger ones are
// reached through zero bytes) with the entries, then no further directory. An offset that
// no APP1 segment can reach leaves the entries out: the block claims what is not there.
inline QByteArray ExifBlock(const std::vector<ExifEntry> &entries, bool bigEndian = false,
                            quint32 directoryOffset = 8)
{
    QByteArray tiff;
    auto put16 = [&](quint16 v) {
        char b[2];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        tiff.append(b, 2);
    };
    auto put32 = [&](quint32 v) {
        char b[4];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        tiff.append(b, 4);
    };
    tiff.append(bigEndian ? "MM" : "II");
    put16(42);
    put32(directoryOffset);
    if (directoryOffset >= 8 && directoryOffset < 65536) {
        tiff.append(QByteArray(directoryOffset - 8, '\0'));
        put16(quint16(entries.size()));
        for (const ExifEntry &e : entries) {
            put16(e.tag);
            put16(e.type);
            put32(e.count);
            if (e.type == 3) {
                put16(quint16(e.value));
                put16(0);
            } else {
                put32(e.value);
            }
        }
        put32(0);
    }
    return QByteArray("Exif\0\0", 6) + tiff;
}

// A camera's block: a maker name, the orientation, and the resolution unit around it.
inline QByteArray ExifBlock(int orientation, bool bigEndian = false)
{
    return ExifBlock({{0x010F, 2, 4, 0}, {0x0112, 3, 1, quint32(orientation)}, {0x0128, 3, 1, 2}},
                     bigEndian);
}

inline QByteArray Make(const Picture &p)
{
    struct Compressor {
        jpeg_compress_struct info{};
        jpeg_error_mgr errors{};
        Compressor()
        {
            info.err = jpeg_std_error(&errors);
            jpeg_create_compress(&info);
        }
        ~Compressor() { jpeg_destroy_compress(&info); }
    } c;
    struct FreeDeleter {
        void operator()(unsigned char *data) const { std::free(data); }
    };
    unsigned char *raw = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c.info, &raw, &size);
    c.info.image_width = JDIMENSION(p.width);
    c.info.image_height = JDIMENSION(p.height);
    c.info.input_components = p.components;
    c.info.in_color_space = p.components == 1 ? JCS_GRAYSCALE : p.components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&c.info);
    jpeg_set_quality(&c.info, 85, TRUE);
    if (p.progressive)
        jpeg_simple_progression(&c.info);
    c.info.arith_code = p.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&c.info, TRUE);
    WriteApp1Segments(c.info, p.app1);
    std::vector<JSAMPLE> row(std::size_t(p.width) * p.components);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x)
            for (int ch = 0; ch < p.components; ++ch)
                row[std::size_t(x) * p.components + ch] = JSAMPLE((x * 7 + y * 3 + ch * 50 + p.seed * 31) & 0xFF);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&c.info, rows, 1);
    }
    jpeg_finish_compress(&c.info);
    const std::unique_ptr<unsigned char, FreeDeleter> owner(raw);
    return QByteArray(reinterpret_cast<const char *>(raw), qsizetype(size));
}

// Offset of the frame header (SOF0, SOF1, SOF2, SOF9 or SOF10 marker); -1 when there is none.
inline qsizetype FrameHeader(const QByteArray &jpeg)
{
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xFF) {
        const uchar marker = uchar(jpeg[i + 1]);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA)
            return i;
        i += 2 + qFromBigEndian<quint16>(jpeg.constData() + i + 2);
    }
    return -1;
}

// The same file with another size in its frame header; the picture data stays as it is.
inline QByteArray WithFrameSize(QByteArray jpeg, quint16 width, quint16 height)
{
    const qsizetype sof = FrameHeader(jpeg);
    if (sof < 0)
        return {};
    qToBigEndian(height, jpeg.data() + sof + 5);
    qToBigEndian(width, jpeg.data() + sof + 7);
    return jpeg;
}

// A baseline file turned into an extended-sequential 12-bit one (header only: the data stays
// 8-bit, which no decoder gets to see).
inline QByteArray AsTwelveBit(QByteArray jpeg)
{
    const qsizetype sof = FrameHeader(jpeg);
    if (sof < 0)
        return {};
    jpeg[sof + 1] = char(0xC1);
    jpeg[sof + 4] = char(12);
    return jpeg;
}

} // namespace testjpeg
