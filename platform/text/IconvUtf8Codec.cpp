#include "Utf8Codec.h"

#include <cerrno>
#include <iconv.h>

namespace text {

namespace {

class TIconv {
public:
    explicit TIconv(iconv_t cd) : FCd(cd) {}
    ~TIconv() { iconv_close(FCd); }
    TIconv(const TIconv &) = delete;
    TIconv &operator=(const TIconv &) = delete;

    // One iconv call into free room at the end of out, made for growth bytes out per byte in
    // (E2BIG when that is not enough). Null in and inLeft: the shift back to the initial
    // state. Returns what iconv returns, errno kept.
    size_t Convert(char **in, size_t *inLeft, QByteArray &out, size_t growth)
    {
        const qsizetype start = out.size();
        const size_t room = (inLeft ? *inLeft : 0) * growth + 16;
        out.resize(start + qsizetype(room));
        char *to = out.data() + start;
        size_t toLeft = room;
        const size_t result = iconv(FCd, in, inLeft, &to, &toLeft);
        const int saved = errno;
        out.resize(to - out.constData());
        errno = saved;
        return result;
    }

private:
    iconv_t FCd;
};

class TIconvDecoder final : public TUtf8Decoder {
public:
    explicit TIconvDecoder(iconv_t cd) : FIconv(cd) {}

    bool Decode(QByteArrayView data, bool last, QByteArray &out) override
    {
        QByteArray joined;
        if (!FCarry.isEmpty()) {
            joined = FCarry;
            joined.append(data);
            FCarry.clear();
            data = joined;
        }
        char *in = const_cast<char *>(data.data());
        size_t inLeft = size_t(data.size());
        while (inLeft > 0) {
            // Four UTF-8 bytes per input byte at most: E2BIG only from a stateful encoding.
            if (FIconv.Convert(&in, &inLeft, out, 4) != size_t(-1))
                break;
            if (errno == E2BIG)
                continue;
            if (errno == EINVAL && !last) {   // a character goes on in the next piece
                FCarry = QByteArray(in, qsizetype(inLeft));
                return true;
            }
            return false;
        }
        return !last || FIconv.Convert(nullptr, nullptr, out, 0) != size_t(-1);
    }

private:
    TIconv FIconv;
    QByteArray FCarry;
};

class TIconvEncoder final : public TUtf8Encoder {
public:
    explicit TIconvEncoder(iconv_t cd) : FIconv(cd) {}

    qsizetype Encode(QByteArrayView utf8, QByteArray &out) override
    {
        char *in = const_cast<char *>(utf8.data());
        size_t inLeft = size_t(utf8.size());
        while (inLeft > 0) {
            // Mostly no more bytes than in UTF-8; more room follows E2BIG.
            if (FIconv.Convert(&in, &inLeft, out, 1) != size_t(-1))
                break;
            if (errno != E2BIG)
                return in - utf8.data();
        }
        FIconv.Convert(nullptr, nullptr, out, 0);
        return utf8.size();
    }

private:
    TIconv FIconv;
};

} // namespace

std::unique_ptr<TUtf8Decoder> MakeUtf8Decoder(const QByteArray &encoding)
{
    const iconv_t cd = iconv_open("UTF-8", encoding.constData());
    if (cd == iconv_t(-1))
        return nullptr;
    return std::make_unique<TIconvDecoder>(cd);
}

std::unique_ptr<TUtf8Encoder> MakeUtf8Encoder(const QByteArray &encoding)
{
    const iconv_t cd = iconv_open(encoding.constData(), "UTF-8");
    if (cd == iconv_t(-1))
        return nullptr;
    return std::make_unique<TIconvEncoder>(cd);
}

} // namespace text
