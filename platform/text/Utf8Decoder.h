#pragma once
// Text in a named character encoding turned into UTF-8, piece by piece. The list file is kept
// in GB2312; on Linux iconv decodes it, a Windows build would decode it through the system's
// code page 936 behind the same interface.

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace text {

class TUtf8Decoder {
public:
    virtual ~TUtf8Decoder() = default;

    // Appends the UTF-8 form of data to out. A character cut off at the end of a piece is
    // completed by the next one; last says that no piece follows. False when the bytes are
    // not text in the encoding (or the last piece ends inside a character); out then holds
    // the text before the fault.
    virtual bool Decode(QByteArrayView data, bool last, QByteArray &out) = 0;
};

// A decoder for an encoding named as in an XML declaration ("GB2312"), or null when this
// system cannot decode it.
std::unique_ptr<TUtf8Decoder> MakeUtf8Decoder(const QByteArray &encoding);

} // namespace text
