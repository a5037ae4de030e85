// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/NaturalOrder.h"

namespace {

int sign(qsizetype value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// ASCII first: file names are mostly ASCII, and Qt's Unicode tables cost a call each.
bool isDigit(QChar c)
{
    if (c.unicode() < 0x80)
        return c.unicode() >= u'0' && c.unicode() <= u'9';
    return c.isDigit();   // digitValue() is 0 to 9 for every decimal digit, any script
}

int digitValue(QChar c)
{
    return c.unicode() < 0x80 ? c.unicode() - u'0' : c.digitValue();
}

char32_t folded(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'A' && u <= u'Z' ? u + (u'a' - u'A') : u;
    return QChar::toCaseFolded(char32_t(u));
}

// The end of the digit run starting at from.
qsizetype digitsEnd(QStringView s, qsizetype from)
{
    while (from < s.size() && isDigit(s[from]))
        ++from;
    return from;
}

// Two digit runs by value; leadingZeros gets the difference of their zero padding (a's
// zeros minus b's) for the tie-break.
int compareNumbers(QStringView a, QStringView b, qsizetype &leadingZeros)
{
    qsizetype za = 0, zb = 0;
    while (za + 1 < a.size() && digitValue(a[za]) == 0)
        ++za;
    while (zb + 1 < b.size() && digitValue(b[zb]) == 0)
        ++zb;
    leadingZeros = za - zb;
    const QStringView va = a.sliced(za), vb = b.sliced(zb);
    if (va.size() != vb.size())
        return sign(va.size() - vb.size());   // no leading zeros left: more digits, more value
    for (qsizetype i = 0; i < va.size(); ++i)
        if (digitValue(va[i]) != digitValue(vb[i]))
            return sign(digitValue(va[i]) - digitValue(vb[i]));
    return 0;
}

} // namespace

int naturalCompare(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    qsizetype zeroTieBreak = 0;   // the first difference in zero padding, if any
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const qsizetype ei = digitsEnd(a, i), ej = digitsEnd(b, j);
            qsizetype zeros = 0;
            if (const int order = compareNumbers(a.sliced(i, ei - i), b.sliced(j, ej - j), zeros))
                return order;
            if (zeroTieBreak == 0)
                zeroTieBreak = zeros;
            i = ei;
            j = ej;
            continue;
        }
        const char32_t ca = folded(a[i]);
        const char32_t cb = folded(b[j]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;   // the shorter name first: "a" before "a1"
    // Equal but for case or padding: "img007" before "img07", then "A" before "a".
    if (zeroTieBreak != 0)
        return zeroTieBreak > 0 ? -1 : 1;
    return sign(a.compare(b));
}
