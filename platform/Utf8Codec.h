// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text in a named character encoding to and from UTF-8. The list file is kept in GB2312; on
// Linux iconv converts it (platform/linux), on Windows the system's code page 936 limited to
// GB2312's codes (platform/windows), both giving the same bytes.

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace text {

class Utf8Decoder {
public:
    virtual ~Utf8Decoder() = default;

    // Appends the UTF-8 form of data to out. A character cut off at the end of a piece is
    // completed by the next one; last says that no piece follows. False when the bytes are
    // not text in the encoding (or the last piece ends inside a character); out then holds
    // the text before the fault.
    virtual bool decode(QByteArrayView data, bool last, QByteArray &out) = 0;
};

class Utf8Encoder {
public:
    virtual ~Utf8Encoder() = default;

    // Appends utf8 (valid UTF-8), in the encoding, to out. Stops at the first character the
    // encoding lacks: returns its offset in utf8, out holding the text before it; returns
    // utf8.size() when all of it was encoded.
    virtual qsizetype encode(QByteArrayView utf8, QByteArray &out) = 0;
};

// Converters for an encoding named as in an XML declaration ("GB2312"), or null when this
// system cannot convert it.
std::unique_ptr<Utf8Decoder> makeUtf8Decoder(const QByteArray &encoding);
std::unique_ptr<Utf8Encoder> makeUtf8Encoder(const QByteArray &encoding);

// The converters a reader or writer of encoded text is handed, so that it can be run on any
// system's (or a test's) converters.
class Utf8Codecs {
public:
    virtual ~Utf8Codecs() = default;
    // As makeUtf8Decoder and makeUtf8Encoder: null for an encoding there is no converter for.
    virtual std::unique_ptr<Utf8Decoder> decoder(const QByteArray &encoding) const = 0;
    virtual std::unique_ptr<Utf8Encoder> encoder(const QByteArray &encoding) const = 0;
};

// This system's converters.
class SystemUtf8Codecs final : public Utf8Codecs {
public:
    std::unique_ptr<Utf8Decoder> decoder(const QByteArray &encoding) const override { return makeUtf8Decoder(encoding); }
    std::unique_ptr<Utf8Encoder> encoder(const QByteArray &encoding) const override { return makeUtf8Encoder(encoding); }
};

} // namespace text
