// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PictureToBmp.h"

#include "base/Errors.h"

void convertPictureToBitmapFile(const QString &source, const QString &)
{
    throw PictureError(source + QStringLiteral(": not decoded yet"));
}

QImage loadUprightPicture(const QString &)
{
    return {};
}
