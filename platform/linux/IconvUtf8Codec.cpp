// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Utf8Codec.h"

#include <cerrno>
#include <iconv.h>

namespace text {

namespace {

class Iconv {
public:
    explicit Iconv(iconv_t cd) : m_cd(cd) {}
    ~Iconv() { iconv_close(m_cd); }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    // One iconv call into free room at the end of out, made for growth bytes out per byte in
    // (E2BIG when that is not enough). Null in and inLeft: the shift back to the initial
    // state. Returns what iconv returns, errno kept.
    size_t convert(char **in, size_t *inLeft, QByteArray &out, size_t growth)
    {
        const qsizetype start = out.size();
        const size_t room = (inLeft ? *inLeft : 0) * growth + 16;
        out.resize(start + qsizetype(room));
        char *to = out.data() + start;
        size_t toLeft = room;
        const size_t result = iconv(m_cd, in, inLeft, &to, &toLeft);
        const int saved = errno;
        out.resize(to - out.constData());
        errno = saved;
        return result;
    }

private:
    iconv_t m_cd;
};

class IconvDecoder final : public Utf8Decoder {
public:
    explicit IconvDecoder(iconv_t cd) : m_iconv(cd) {}

    bool decode(QByteArrayView data, bool last, QByteArray &out) override
    {
        QByteArray joined;
        if (!m_carry.isEmpty()) {
            joined = m_carry;
            joined.append(data);
            m_carry.clear();
            data = joined;
        }
        char *in = const_cast<char *>(data.data());
        size_t inLeft = size_t(data.size());
        while (inLeft > 0) {
            // Four UTF-8 bytes per input byte at most: E2BIG only from a stateful encoding.
            if (m_iconv.convert(&in, &inLeft, out, 4) != size_t(-1))
                break;
            if (errno == E2BIG)
                continue;
            if (errno == EINVAL && !last) {   // a character goes on in the next piece
                m_carry = QByteArray(in, qsizetype(inLeft));
                return true;
            }
            return false;
        }
        return !last || m_iconv.convert(nullptr, nullptr, out, 0) != size_t(-1);
    }

private:
    Iconv m_iconv;
    QByteArray m_carry;
};

class IconvEncoder final : public Utf8Encoder {
public:
    explicit IconvEncoder(iconv_t cd) : m_iconv(cd) {}

    qsizetype encode(QByteArrayView utf8, QByteArray &out) override
    {
        char *in = const_cast<char *>(utf8.data());
        size_t inLeft = size_t(utf8.size());
        while (inLeft > 0) {
            // Mostly no more bytes than in UTF-8; more room follows E2BIG.
            if (m_iconv.convert(&in, &inLeft, out, 1) != size_t(-1))
                break;
            if (errno != E2BIG)
                return in - utf8.data();
        }
        m_iconv.convert(nullptr, nullptr, out, 0);
        return utf8.size();
    }

private:
    Iconv m_iconv;
};

} // namespace

std::unique_ptr<Utf8Decoder> makeUtf8Decoder(const QByteArray &encoding)
{
    const iconv_t cd = iconv_open("UTF-8", encoding.constData());
    if (cd == iconv_t(-1))
        return nullptr;
    return std::make_unique<IconvDecoder>(cd);
}

std::unique_ptr<Utf8Encoder> makeUtf8Encoder(const QByteArray &encoding)
{
    const iconv_t cd = iconv_open(encoding.constData(), "UTF-8");
    if (cd == iconv_t(-1))
        return nullptr;
    return std::make_unique<IconvEncoder>(cd);
}

} // namespace text
