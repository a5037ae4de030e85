// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Utf8Codec.h"

#include "platform/windows/Gb2312CodePage.h"

#include <optional>

namespace text {

namespace {

// Takes a single UTF-16 unit, so three bytes are the most it writes. U+4E2D becomes E4 B8 AD: the
// top 4 bits, then 6, then 6.
void appendUtf8(char16_t c, QByteArray &out)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | c >> 6));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xE0 | c >> 12));
        out.append(char(0x80 | (c >> 6 & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

bool isLead(uchar b)
{
    return b >= Gb2312CodePage::kFirstLead && b <= Gb2312CodePage::kLastLead;
}

// Decodes a stream that comes in pieces. A two-byte character may be split between two calls, so
// its lead byte is kept in m_pendingLead; one decoder therefore serves one stream, with the pieces
// in order. On false, out keeps what was decoded before the bad byte.
class Gb2312Decoder final : public Utf8Decoder {
public:
    bool decode(QByteArrayView data, bool last, QByteArray &out) override
    {
        const Gb2312CodePage &table = Gb2312CodePage::instance();
        qsizetype i = 0;
        if (m_pendingLead) {
            // An empty piece leaves the lead waiting, but at the end of the input it means half a
            // character.
            if (data.isEmpty())
                return !last;
            const char16_t c = table.decode(*m_pendingLead, uchar(data[0]));
            m_pendingLead.reset();
            if (!c)
                return false;
            appendUtf8(c, out);
            // The first byte was the trail of the kept lead, so the loop starts after it.
            i = 1;
        }
        // Two GB2312 bytes become at most three in UTF-8.
        out.reserve(out.size() + data.size() * 3 / 2);
        for (; i < data.size(); ++i) {
            const uchar b = uchar(data[i]);
            if (b < 0x80) {
                out.append(char(b));
                continue;
            }
            if (!isLead(b))
                return false;
            if (i + 1 == data.size()) {   // the character goes on in the next piece
                m_pendingLead = b;
                return !last;
            }
            // Steps i onto the trail byte; the loop's own increment then moves past the pair.
            const char16_t c = table.decode(b, uchar(data[++i]));
            if (!c)
                return false;
            appendUtf8(c, out);
        }
        return true;
    }

private:
    std::optional<uchar> m_pendingLead;
};

// The code point at utf8[i] (valid UTF-8) and its length.
char32_t codePointAt(QByteArrayView utf8, qsizetype i, int &length)
{
    const uchar b = uchar(utf8[i]);
    if (b < 0x80) {
        length = 1;
        return b;
    }
    length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    // Masks off the length marker: for E4 B8 AD, 0x7F >> 3 is 0x0F and leaves 4, and the two
    // following bytes add 6 bits each to give 0x4E2D.
    char32_t c = b & (0x7F >> length);
    for (int k = 1; k < length && i + k < utf8.size(); ++k)
        c = c << 6 | (uchar(utf8[i + k]) & 0x3F);
    return c;
}

class Gb2312Encoder final : public Utf8Encoder {
public:
    // Returns how many bytes of utf8 were encoded. Less than its size means that the character
    // starting at that index has no GB2312 code; out then holds everything before it. No state is
    // kept between calls, so each piece must end on a whole character.
    qsizetype encode(QByteArrayView utf8, QByteArray &out) override
    {
        const Gb2312CodePage &table = Gb2312CodePage::instance();
        out.reserve(out.size() + utf8.size());
        int length = 0;
        for (qsizetype i = 0; i < utf8.size(); i += length) {
            const char32_t c = codePointAt(utf8, i, length);
            if (c < 0x80) {
                out.append(char(c));
                continue;
            }
            // The table is indexed by one UTF-16 unit; without the range test a larger code point
            // would be cut to 16 bits and come out as another character.
            const quint16 code = c < 0x10000 ? table.encode(char16_t(c)) : 0;
            if (!code)
                return i;
            out.append(char(code >> 8));
            out.append(char(code & 0xFF));
        }
        return utf8.size();
    }
};

bool isGb2312(const QByteArray &encoding)
{
    // The names iconv knows this encoding by.
    for (const char *name : {"GB2312", "EUC-CN", "EUCCN", "CSGB2312", "CN-GB"}) {
        if (encoding.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// Only GB2312 here: the list file's encoding. libxml2 itself reads UTF-8, UTF-16 and Latin-1.
std::unique_ptr<Utf8Decoder> makeUtf8Decoder(const QByteArray &encoding)
{
    // Null tells the caller that the encoding is not handled here.
    return isGb2312(encoding) ? std::make_unique<Gb2312Decoder>() : nullptr;
}

std::unique_ptr<Utf8Encoder> makeUtf8Encoder(const QByteArray &encoding)
{
    return isGb2312(encoding) ? std::make_unique<Gb2312Encoder>() : nullptr;
}

} // namespace text
