// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/command/LxdeWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The socket a running pcmanfm listens on: "$XDG_RUNTIME_DIR/pcmanfm-socket-HOST-N" for
// display HOST:N.
bool instanceRunning()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    static const QRegularExpression displayNumber(QStringLiteral(":(\\d+)"));
    const auto match = displayNumber.match(qEnvironmentVariable("DISPLAY"));
    const QString pattern = QStringLiteral("pcmanfm-socket-*-") + (match.hasMatch() ? match.captured(1) : QStringLiteral("*"));
    return !QDir(runtime).entryList({pattern}, QDir::System | QDir::Files | QDir::Hidden).isEmpty();
}

} // namespace

bool LxdeWallpaper::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pcmanfm")).isEmpty() && instanceRunning();
}

QStringList LxdeWallpaper::arguments(const QString &file)
{
    return {QStringLiteral("--set-wallpaper=") + file};
}

bool LxdeWallpaper::setWallpaper(const QString &file)
{
    if (!available()) {
        qCDebug(lcWallpaper) << "lxde: no pcmanfm desktop running";
        return false;
    }
    return runProgram(QStringLiteral("pcmanfm"), arguments(file), 5000);
}
