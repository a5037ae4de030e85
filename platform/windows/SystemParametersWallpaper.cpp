// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/SystemParametersWallpaper.h"

#include "platform/windows/WinHandle.h"

#include <QDir>
#include <QFileInfo>

bool SystemParametersWallpaper::setWallpaper(const QString &file)
{
    // The wide call takes any path, also one outside the ANSI code page; the system wants a
    // full path with its own separators.
    QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    return ::SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, path.data(),
                                   SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) != FALSE;
}

QString SystemParametersWallpaper::currentWallpaper()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    if (!::SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, buffer, 0))
        return {};
    return win::fromWide(buffer);
}
