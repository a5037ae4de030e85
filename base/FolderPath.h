// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folders are passed around ending in '/', so that a file's path is folder + name.

#include <QString>

inline QString withTrailingSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
