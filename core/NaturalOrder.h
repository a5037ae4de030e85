// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order a file manager lists names in: "2.jpg" before "10.jpg".

#include <QStringView>

// Compares two names: runs of digits by their value ("007" and "7" alike), everything else
// without regard to case. Names that are equal that way are told apart by the longer run of
// leading zeros first, then by their characters as they are, so that only identical names
// compare equal and a sort does not depend on the order it was given. Digits of any script
// count (a full-width "１２" is twelve). Negative, zero or positive, as QString::compare.
int naturalCompare(QStringView a, QStringView b);

inline bool naturalLess(QStringView a, QStringView b)
{
    return naturalCompare(a, b) < 0;
}
