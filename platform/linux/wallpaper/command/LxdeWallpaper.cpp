// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/command/LxdeWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

#include "platform/linux/wallpaper/x11/X11Screens.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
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

const QString Screen = QStringLiteral("screen");

// pcmanfm's --wallpaper-mode values.
QString modeOf(PicturePosition position)
{
    switch (position) {
    case PicturePosition::Fill: return QStringLiteral("crop");
    case PicturePosition::Fit: return QStringLiteral("fit");
    case PicturePosition::Stretch: return QStringLiteral("stretch");
    case PicturePosition::Center: return QStringLiteral("center");
    case PicturePosition::Tile: return QStringLiteral("tile");
    }
    return QStringLiteral("crop");
}

// The mode the running pcmanfm keeps for the first monitor. Its profile ("LXDE",
// "lubuntu", ...) is known only to itself; it saves after every change, so the newest
// profile is its own.
QString currentMode()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/pcmanfm");
    QFileInfo newest;
    for (const QString &profile : QDir(config).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QFileInfo items(config + QLatin1Char('/') + profile + QStringLiteral("/desktop-items-0.conf"));
        if (items.isFile() && (!newest.exists() || items.lastModified() > newest.lastModified()))
            newest = items;
    }
    if (!newest.exists())
        return {};
    return QSettings(newest.filePath(), QSettings::IniFormat).value(QStringLiteral("*/wallpaper_mode")).toString();
}

} // namespace

bool LxdeWallpaper::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pcmanfm")).isEmpty() && instanceRunning();
}

QStringList LxdeWallpaper::arguments(const QString &file, const QString &mode)
{
    QStringList arguments{QStringLiteral("--set-wallpaper=") + file};
    if (!mode.isEmpty())
        arguments << QStringLiteral("--wallpaper-mode=") + mode;
    return arguments;
}

bool LxdeWallpaper::setWallpaper(const QString &file)
{
    // A "screen" mode we chose for a composed picture would stretch one ordinary picture
    // over every monitor: the mode from before goes back with it.
    if (!show(file, m_modeBeforeSpanning.value_or(QString())))
        return false;
    m_modeBeforeSpanning.reset();
    return true;
}

QList<Monitor> LxdeWallpaper::monitors()
{
    return X11Monitors();
}

bool LxdeWallpaper::setWallpaper(const QString &file, PicturePosition position)
{
    if (!show(file, modeOf(position)))
        return false;
    m_modeBeforeSpanning.reset();
    return true;
}

bool LxdeWallpaper::setSpannedWallpaper(const QString &file)
{
    const QString before = currentMode();
    if (!show(file, Screen))
        return false;
    // A "screen" the user chose stays theirs; an unknown mode comes back as Fill.
    if (!m_modeBeforeSpanning && before != Screen)
        m_modeBeforeSpanning = before.isEmpty() ? modeOf(PicturePosition::Fill) : before;
    return true;
}

bool LxdeWallpaper::show(const QString &file, const QString &mode)
{
    if (!available()) {
        qCDebug(lcWallpaper) << "lxde: no pcmanfm desktop running";
        return false;
    }
    return runProgram(QStringLiteral("pcmanfm"), arguments(file, mode), 5000);
}
