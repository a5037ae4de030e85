// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stands in for the desktop: records every file it is asked to show.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <QStringList>

class RecordingWallpaper final : public DesktopWallpaper {
public:
    bool setWallpaper(const QString &file) override
    {
        calls << file;
        return true;
    }
    QString name() const override { return QStringLiteral("recording"); }

    QStringList calls;
};
