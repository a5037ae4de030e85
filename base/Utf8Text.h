// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes to text without losing a character. QString::fromUtf8, fromLocal8Bit, QString(QByteArray)
// and QCoreApplication::arguments() all drop a U+FEFF at the start of every string they make,
// taking it for a byte-order mark; but only the first bytes of a file can hold one. Anywhere
// else U+FEFF (ZERO WIDTH NO-BREAK SPACE) is part of the text: a file may be named with it.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringDecoder>

namespace text {

// Every character of UTF-8 bytes, a leading U+FEFF included. Broken sequences become U+FFFD,
// as with QString::fromUtf8.
inline QString utf8ToString(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// The same for text in the system's encoding (UTF-8 on Linux): command-line arguments, file
// names. On Windows that is the ANSI code page, so programs there take the wide command line.
inline QString local8BitToString(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::System,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// The command line, every argument whole. Pass argc and argv after QCoreApplication has
// taken Qt's own options out of them, as arguments() would list them.
inline QStringList arguments(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << local8BitToString(argv[i]);
    return arguments;
}

inline constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

// A whole file's content without the UTF-8 byte-order mark an editor may have put first.
inline QByteArrayView skipUtf8Bom(QByteArrayView content)
{
    return content.startsWith(kUtf8Bom) ? content.sliced(kUtf8Bom.size()) : content;
}

} // namespace text
