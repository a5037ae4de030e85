#include "Utf8Decoder.h"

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
    iconv_t get() const { return FCd; }

private:
    iconv_t FCd;
};

class TIconvDecoder final : public TUtf8Decoder {
public:
    explicit TIconvDecoder(iconv_t cd) : FCd(cd) {}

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
            const size_t converted = convert(&in, &inLeft, out);
            if (converted != size_t(-1))
                break;
            if (errno == E2BIG)
                continue;
            if (errno == EINVAL && !last) {   // a character goes on in the next piece
                FCarry = QByteArray(in, qsizetype(inLeft));
                return true;
            }
            return false;
        }
        // A stateful encoding may still owe the output a shift back to its initial state.
        return !last || convert(nullptr, nullptr, out) != size_t(-1);
    }

private:
    // One iconv call into the free room at the end of out (made for the whole rest of the
    // input: four UTF-8 bytes per input byte at most, so E2BIG comes only from the shift
    // sequences of a stateful encoding).
    size_t convert(char **in, size_t *inLeft, QByteArray &out)
    {
        const qsizetype start = out.size();
        const size_t room = (inLeft ? *inLeft : 0) * 4 + 16;
        out.resize(start + qsizetype(room));
        char *to = out.data() + start;
        size_t toLeft = room;
        const size_t result = iconv(FCd.get(), in, inLeft, &to, &toLeft);
        const int saved = errno;
        out.resize(to - out.constData());
        errno = saved;
        return result;
    }

    TIconv FCd;
    QByteArray FCarry;
};

} // namespace

std::unique_ptr<TUtf8Decoder> MakeUtf8Decoder(const QByteArray &encoding)
{
    const iconv_t cd = iconv_open("UTF-8", encoding.constData());
    if (cd == iconv_t(-1))
        return nullptr;
    return std::make_unique<TIconvDecoder>(cd);
}

} // namespace text
