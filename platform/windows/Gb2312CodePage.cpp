// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/Gb2312CodePage.h"

#include <windows.h>

namespace {

constexpr UINT kCodePage = 936;

// The cells GB2312 assigns, row by row (lead byte, first and last trail byte of each run). Rows
// 0xAA–0xAF and the lead bytes past 0xF7 are empty; 0xB0–0xD6 and 0xD8–0xF7 are full.
struct Run {
    uchar lead;
    uchar first;
    uchar last;
};
constexpr Run kPartialRows[] = {
    {0xA2, 0xB1, 0xE2}, {0xA2, 0xE5, 0xEE}, {0xA2, 0xF1, 0xFC},
    {0xA4, 0xA1, 0xF3},
    {0xA5, 0xA1, 0xF6},
    {0xA6, 0xA1, 0xB8}, {0xA6, 0xC1, 0xD8},
    {0xA7, 0xA1, 0xC1}, {0xA7, 0xD1, 0xF1},
    {0xA8, 0xA1, 0xBA}, {0xA8, 0xC5, 0xE9},
    {0xA9, 0xA4, 0xEF},
    {0xD7, 0xA1, 0xF9},
};

bool isFullRow(uchar lead)
{
    return lead == 0xA1 || lead == 0xA3 || (lead >= 0xB0 && lead <= 0xD6) || (lead >= 0xD8 && lead <= 0xF7);
}

// Characters iconv's GB2312 gives two positions that Windows fills with a neighbour: they
// encode to the same bytes (see the header).
struct Alias {
    char16_t character;
    quint16 code;
};
constexpr Alias kIconvAliases[] = {
    {u'\u30FB', 0xA1A4},   // KATAKANA MIDDLE DOT; Windows: U+00B7
    {u'\u2015', 0xA1AA},   // HORIZONTAL BAR; Windows: U+2014
};

} // namespace

bool Gb2312CodePage::isAssigned(uchar lead, uchar trail)
{
    if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail)
        return false;
    if (isFullRow(lead))
        return true;
    for (const Run &run : kPartialRows) {
        if (run.lead == lead && trail >= run.first && trail <= run.last)
            return true;
    }
    return false;
}

Gb2312CodePage::Gb2312CodePage()
{
    for (int lead = kFirstLead; lead <= kLastLead; ++lead) {
        for (int trail = kFirstTrail; trail <= kLastTrail; ++trail) {
            if (!isAssigned(uchar(lead), uchar(trail)))
                continue;
            const char bytes[2] = {char(lead), char(trail)};
            wchar_t c = 0;
            // A position the code page lacks stays unassigned rather than becoming a default char.
            if (::MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes, 2, &c, 1) != 1 || c == 0)
                continue;
            const quint16 code = quint16(lead << 8 | trail);
            m_toUnicode[(lead - kFirstLead) * kCells + (trail - kFirstTrail)] = char16_t(c);
            if (!m_fromUnicode[c])
                m_fromUnicode[c] = code;
        }
    }
    for (const Alias &alias : kIconvAliases) {
        if (!m_fromUnicode[alias.character])
            m_fromUnicode[alias.character] = alias.code;
    }
    m_fromUnicode[0] = 0;
}

const Gb2312CodePage &Gb2312CodePage::instance()
{
    static const Gb2312CodePage table;
    return table;
}

char16_t Gb2312CodePage::decode(uchar lead, uchar trail) const
{
    if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail)
        return 0;
    return m_toUnicode[(lead - kFirstLead) * kCells + (trail - kFirstTrail)];
}

quint16 Gb2312CodePage::encode(char16_t c) const
{
    return c < 0x80 ? 0 : m_fromUnicode[c];
}
