// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checked access to a picture list: out-of-range indexes raise the list index error
// instead of Qt's assertion.

#include "base/Errors.h"

#include <QStringList>

inline const QString &listItem(const QStringList &list, qint64 index)
{
    if (index < 0 || index >= list.size())
        throw ListIndexError(index);
    return list.at(static_cast<qsizetype>(index));
}

inline void listDelete(QStringList &list, qint64 index)
{
    if (index < 0 || index >= list.size())
        throw ListIndexError(index);
    list.removeAt(static_cast<qsizetype>(index));
}
