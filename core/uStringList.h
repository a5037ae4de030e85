#pragma once
// Checked access to a picture list: out-of-range indexes raise the list index error
// instead of Qt's assertion.

#include "base/uErrors.h"

#include <QStringList>

inline const QString &ListItem(const QStringList &list, qint64 index)
{
    if (index < 0 || index >= list.size())
        throw EListError(index);
    return list.at(static_cast<qsizetype>(index));
}

inline void ListDelete(QStringList &list, qint64 index)
{
    if (index < 0 || index >= list.size())
        throw EListError(index);
    list.removeAt(static_cast<qsizetype>(index));
}
