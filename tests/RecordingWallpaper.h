#pragma once
// Stands in for the desktop: records every file it is asked to show.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <QStringList>

class TRecordingWallpaper final : public TDesktopWallpaper {
public:
    bool SetWallpaper(const QString &file) override
    {
        calls << file;
        return true;
    }
    QString Name() const override { return QStringLiteral("recording"); }

    QStringList calls;
};
