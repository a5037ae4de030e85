/*
 * Shows a picture on every sway output through swaymsg, then writes the same output command to a
 * file that the user's sway config can include. The path goes unquoted into both, so SafePath has
 * to accept it first. Only the showing decides the result: a failed write is logged and the change
 * still counts.
 */
#include "SwayWallpaper.h"

#include "fs/AtomicFile.h"
#include "wallpaper/WallpaperSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

namespace {

// A socket passed in wins; SWAYSOCK is read only when it is empty.
QString SocketOrEnvironment(const QString &socket)
{
    return socket.isEmpty() ? qEnvironmentVariable("SWAYSOCK") : socket;
}

} // namespace

TSwayWallpaper::TSwayWallpaper(QString socket, QString includeFile)
    : FSocket(SocketOrEnvironment(socket))
    , FIncludeFile(includeFile.isEmpty() ? DefaultIncludeFile() : std::move(includeFile))
{
}

QString TSwayWallpaper::DefaultIncludeFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/LumivaWallpaper/sway-wallpaper.conf");
}

bool TSwayWallpaper::Available(const QString &socket)
{
    const QString path = SocketOrEnvironment(socket);
    // SWAYSOCK can outlive its sway session, so the socket must also exist on disk.
    return !path.isEmpty() && QFileInfo::exists(path)
        && !QStandardPaths::findExecutable(QStringLiteral("swaymsg")).isEmpty();
}

bool TSwayWallpaper::SafePath(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    return std::all_of(path.cbegin(), path.cend(), [](QChar c) {
        // A character above U+FFFF comes as two surrogates, neither of them a letter, so a path
        // with an emoji is refused, as is one with a space.
        if (c.unicode() >= 0x80)
            return c.isLetterOrNumber(); // no foreign spaces, controls or quotes either
        return c.isLetterOrNumber() || QStringLiteral("/._-+@=:").contains(c);
    });
}

bool TSwayWallpaper::SetWallpaper(const QString &file)
{
    if (!SafePath(file)) {
        qCDebug(lcWallpaper) << "sway: path not safe to hand over:" << file;
        return false;
    }
    QStringList arguments;
    if (!FSocket.isEmpty())
        arguments << QStringLiteral("-s") << FSocket;
    arguments << QStringLiteral("output") << QStringLiteral("*") << QStringLiteral("bg") << file << QStringLiteral("fill");
    if (!RunProgram(QStringLiteral("swaymsg"), arguments))
        return false;

    QDir().mkpath(QFileInfo(FIncludeFile).absolutePath());
    const QByteArray include =
        "# Written by Lumiva Wallpaper: the last wallpaper it set. Include this file\n"
        "# at the end of your sway config to keep it at the next login.\n"
        + QStringLiteral("output * bg %1 fill\n").arg(file).toUtf8();
    if (!fs::WriteFileAtomically(FIncludeFile, include)) {
        // Copied at once, since the logging below may change errno.
        const int error = errno;
        qCDebug(lcWallpaper) << "sway: cannot write" << FIncludeFile << std::strerror(error);
    }
    return true; // shown, even where not kept
}
