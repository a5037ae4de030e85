// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ExifOrientation.h"

#include <cstdint>
#include <cstring>

namespace {

// Finds how a picture must be turned by walking the TIFF structure behind the six-byte EXIF
// prefix. exifOrientation checks the prefix, has TiffReader settle the byte order, then follows
// the offset at byte 4 to the first directory and scans its entries. readByteOrder has to succeed
// before other numbers count, since get16 and get32 decode by the order it stores.
// orientationSteps works apart from this, on the number alone.
constexpr unsigned char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::size_t kEntrySize = 12;

// The TIFF structure inside the block, in its own byte order. Every read is checked
// against the end, so a hostile offset reads nothing.
class TiffReader {
public:
    TiffReader(const unsigned char *data, std::size_t size) : m_data(data), m_size(size) {}

    bool readByteOrder()
    {
        if (m_size < 8)
            return false;
        if (m_data[0] == 'I' && m_data[1] == 'I')
            m_bigEndian = false;
        else if (m_data[0] == 'M' && m_data[1] == 'M')
            m_bigEndian = true;
        else
            return false;
        std::uint16_t magic = 0;
        return get16(2, magic) && magic == 42;
    }

    bool has(std::uint64_t offset, std::uint64_t length) const
    {
        // Testing the offset first keeps the subtraction from wrapping. With 20 bytes, offset 18
        // and length 12, 2 >= 12 fails.
        return offset <= m_size && m_size - offset >= length;
    }

    bool get16(std::uint64_t offset, std::uint16_t &value) const
    {
        if (!has(offset, 2))
            return false;
        const unsigned char *p = m_data + offset;
        value = m_bigEndian ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
        return true;
    }

    bool get32(std::uint64_t offset, std::uint32_t &value) const
    {
        std::uint16_t first = 0, second = 0;
        if (!get16(offset, first) || !get16(offset + 2, second))
            return false;
        // The half read first is the high one only in big-endian data: 00 00 00 08 there and 08 00
        // 00 00 in little-endian both give 8.
        value = m_bigEndian ? std::uint32_t(first) << 16 | second : std::uint32_t(second) << 16 | first;
        return true;
    }

private:
    const unsigned char *m_data;
    std::size_t m_size;
    bool m_bigEndian = false;
};

} // namespace

bool isExifBlock(const unsigned char *data, std::size_t size)
{
    return data && size >= sizeof kExifHeader && std::memcmp(data, kExifHeader, sizeof kExifHeader) == 0;
}

int exifOrientation(const unsigned char *data, std::size_t size)
{
    if (!isExifBlock(data, size))
        return kOrientationUpright;
    // TIFF offsets count from the byte-order mark, so the prefix is cut off here.
    TiffReader tiff(data + sizeof kExifHeader, size - sizeof kExifHeader);
    std::uint32_t directory = 0;
    std::uint16_t entries = 0;
    if (!tiff.readByteOrder() || !tiff.get32(4, directory) || !tiff.get16(directory, entries))
        return kOrientationUpright;
    // At most 65535 entries, and the first one past the end stops the search.
    for (std::uint32_t i = 0; i < entries; ++i) {
        // The 2 skips the entry count: directory 8 puts entry 1 at 22. In 64 bits, a directory
        // offset near 4 GiB cannot wrap back into the block.
        const std::uint64_t entry = std::uint64_t(directory) + 2 + i * kEntrySize;
        std::uint16_t tag = 0, type = 0, value = 0;
        std::uint32_t count = 0;
        // The whole entry must be there, though a SHORT uses only the first half of the
        // value field.
        if (!tiff.has(entry, kEntrySize) || !tiff.get16(entry, tag) || !tiff.get16(entry + 2, type)
            || !tiff.get32(entry + 4, count) || !tiff.get16(entry + 8, value))
            break;
        if (tag != kOrientationTag)
            continue;
        // The first orientation entry decides, even when malformed; later ones are not tried.
        return type == kTypeShort && count == 1 && value >= 1 && value <= 8 ? value
                                                                           : kOrientationUpright;
    }
    return kOrientationUpright;
}

OrientationSteps orientationSteps(int orientation)
{
    switch (orientation) {
    case 2: return {false, true, false};
    case 3: return {false, true, true};
    case 4: return {false, false, true};
    case 5: return {true, false, false};
    // Upright pixel (0, 0) comes from stored (0, height - 1): the bottom left corner moves to the
    // top left, a clockwise turn.
    case 6: return {true, false, true};
    case 7: return {true, true, true};
    case 8: return {true, true, false};
    default: return {};
    }
}
