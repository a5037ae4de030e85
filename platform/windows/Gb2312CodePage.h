// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GB2312 through the system's code page 936: the characters come from Windows' own table
// (MultiByteToWideChar), the set of codes from GB2312 itself. Code page 936 is GBK, a superset;
// the list file must stay GB2312, as the Linux build (iconv) reads and writes it, so the codes
// only GBK knows (and its user-defined areas) are not text here.
//
// Two positions hold different characters in Windows' table and in iconv's GB2312: A1A4 (Windows
// U+00B7 MIDDLE DOT, iconv U+30FB KATAKANA MIDDLE DOT) and A1AA (Windows U+2014 EM DASH, iconv
// U+2015 HORIZONTAL BAR). They decode as Windows has them, which is how Windows names files;
// both characters of each pair encode to that position, so whatever either build wrote
// comes back out as the same bytes.

#include <QtGlobal>

class Gb2312CodePage {
public:
    // The table, built on first use.
    static const Gb2312CodePage &instance();

    // The character of a two-byte code; 0 when GB2312 assigns none there (or the bytes are
    // outside its range: lead 0xA1–0xF7, trail 0xA1–0xFE).
    char16_t decode(uchar lead, uchar trail) const;
    // The two-byte code (lead << 8 | trail) of a character; 0 when GB2312 has none for it.
    // ASCII is not in this table.
    quint16 encode(char16_t c) const;

    // Whether GB2312 assigns a character to the code, independent of any code page.
    static bool isAssigned(uchar lead, uchar trail);

    static constexpr uchar kFirstLead = 0xA1;
    static constexpr uchar kLastLead = 0xF7;
    static constexpr uchar kFirstTrail = 0xA1;
    static constexpr uchar kLastTrail = 0xFE;

private:
    Gb2312CodePage();

    static constexpr int kRows = kLastLead - kFirstLead + 1;
    static constexpr int kCells = kLastTrail - kFirstTrail + 1;

    char16_t m_toUnicode[kRows * kCells] = {};
    quint16 m_fromUnicode[0x10000] = {};
};
