// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/command/SwayWallpaper.h"

#include "platform/AtomicFile.h"
#include "platform/linux/wallpaper/WallpaperSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

namespace {

QString socketOrEnvironment(const QString &socket)
{
    return socket.isEmpty() ? qEnvironmentVariable("SWAYSOCK") : socket;
}

} // namespace

SwayWallpaper::SwayWallpaper(QString socket, QString includeFile)
    : m_socket(socketOrEnvironment(socket))
    , m_includeFile(includeFile.isEmpty() ? defaultIncludeFile() : std::move(includeFile))
{
}

QString SwayWallpaper::defaultIncludeFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/LumivaWallpaper/sway-wallpaper.conf");
}

bool SwayWallpaper::available(const QString &socket)
{
    const QString path = socketOrEnvironment(socket);
    return !path.isEmpty() && QFileInfo::exists(path)
        && !QStandardPaths::findExecutable(QStringLiteral("swaymsg")).isEmpty();
}

bool SwayWallpaper::safePath(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    return std::all_of(path.cbegin(), path.cend(), [](QChar c) {
        if (c.unicode() >= 0x80)
            return c.isLetterOrNumber(); // no foreign spaces, controls or quotes either
        return c.isLetterOrNumber() || QStringLiteral("/._-+@=:").contains(c);
    });
}

bool SwayWallpaper::setWallpaper(const QString &file)
{
    if (!safePath(file)) {
        qCDebug(lcWallpaper) << "sway: path not safe to hand over:" << file;
        return false;
    }
    QStringList arguments;
    if (!m_socket.isEmpty())
        arguments << QStringLiteral("-s") << m_socket;
    arguments << QStringLiteral("output") << QStringLiteral("*") << QStringLiteral("bg") << file << QStringLiteral("fill");
    if (!runProgram(QStringLiteral("swaymsg"), arguments))
        return false;

    QDir().mkpath(QFileInfo(m_includeFile).absolutePath());
    const QByteArray include =
        "# Written by Lumiva Wallpaper: the last wallpaper it set. Include this file\n"
        "# at the end of your sway config to keep it at the next login.\n"
        + QStringLiteral("output * bg %1 fill\n").arg(file).toUtf8();
    if (!fs::writeFileAtomically(m_includeFile, include)) {
        const int error = errno;
        qCDebug(lcWallpaper) << "sway: cannot write" << m_includeFile << std::strerror(error);
    }
    return true; // shown, even where not kept
}
