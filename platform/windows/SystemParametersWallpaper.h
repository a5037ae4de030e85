// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Windows desktop: SystemParametersInfoW(SPI_SETDESKWALLPAPER), stored in the user's
// profile and announced to running programs.

#include "platform/wallpaper/DesktopWallpaper.h"

class SystemParametersWallpaper final : public DesktopWallpaper {
public:
    bool setWallpaper(const QString &file) override;
    QString name() const override { return QStringLiteral("Windows"); }

    // The wallpaper file the system has now (SPI_GETDESKWALLPAPER); empty when none.
    static QString currentWallpaper();
};
