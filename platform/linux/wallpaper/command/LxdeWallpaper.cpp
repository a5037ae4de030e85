#include "platform/linux/wallpaper/command/LxdeWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The socket a running pcmanfm listens on: "$XDG_RUNTIME_DIR/pcmanfm-socket-HOST-N" for
// display HOST:N.
bool InstanceRunning()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    static const QRegularExpression displayNumber(QStringLiteral(":(\\d+)"));
    const auto match = displayNumber.match(qEnvironmentVariable("DISPLAY"));
    const QString pattern = QStringLiteral("pcmanfm-socket-*-") + (match.hasMatch() ? match.captured(1) : QStringLiteral("*"));
    return !QDir(runtime).entryList({pattern}, QDir::System | QDir::Files | QDir::Hidden).isEmpty();
}

} // namespace

bool TLxdeWallpaper::Available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pcmanfm")).isEmpty() && InstanceRunning();
}

QStringList TLxdeWallpaper::Arguments(const QString &file)
{
    return {QStringLiteral("--set-wallpaper=") + file};
}

bool TLxdeWallpaper::SetWallpaper(const QString &file)
{
    if (!Available()) {
        qCDebug(lcWallpaper) << "lxde: no pcmanfm desktop running";
        return false;
    }
    return RunProgram(QStringLiteral("pcmanfm"), Arguments(file), 5000);
}
