// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/command/HyprlandWallpaper.h"

#include "platform/AtomicFile.h"
#include "platform/linux/wallpaper/WallpaperSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

// hyprctl passes hyprpaper's answer on; "ok" is the only one that means done.
bool hyprpaper(const QStringList &request)
{
    QByteArray answer;
    if (!runProgram(QStringLiteral("hyprctl"), QStringList{QStringLiteral("hyprpaper")} + request, 10000, &answer))
        return false;
    if (answer.trimmed() != "ok") {
        qCDebug(lcWallpaper) << "hyprpaper refused" << request << answer;
        return false;
    }
    return true;
}

bool isKeyLine(const QByteArray &line, const char *key)
{
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith(key))
        return false;
    return trimmed.mid(qstrlen(key)).trimmed().startsWith('=');
}

// The whole file, empty when there is none; nullopt when it is there (a link to nothing
// included) but cannot be read.
std::optional<QByteArray> readIfThere(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists() && !info.isSymLink())
        return QByteArray();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}

} // namespace

HyprlandWallpaper::HyprlandWallpaper(QString configFile)
    : m_configFile(configFile.isEmpty() ? defaultConfigFile() : std::move(configFile))
{
}

QString HyprlandWallpaper::defaultConfigFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/hypr/hyprpaper.conf");
}

bool HyprlandWallpaper::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("hyprctl")).isEmpty();
}

bool HyprlandWallpaper::safePath(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) && !path.contains(QLatin1Char('#'))
        && std::none_of(path.cbegin(), path.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QByteArray HyprlandWallpaper::updatedConfig(const QByteArray &config, const QString &file)
{
    // The user's own file: every other line, blank ones and comments included, stays as
    // it is, byte for byte.
    QList<QByteArray> lines;
    if (!config.isEmpty()) {
        lines = config.split('\n');
        if (config.endsWith('\n'))
            lines.removeLast();
    }
    QByteArray out;
    for (const QByteArray &line : std::as_const(lines)) {
        if (isKeyLine(line, "preload") || isKeyLine(line, "wallpaper"))
            continue;
        out += line + '\n';
    }
    const QByteArray path = file.toUtf8();
    out += "preload = " + path + "\nwallpaper = ," + path + '\n';
    return out;
}

void HyprlandWallpaper::keepInConfig(const QString &file) const
{
    // A file we cannot read (or a link to nothing) is the user's, not an empty one: it stays.
    const std::optional<QByteArray> config = readIfThere(m_configFile);
    if (!config) {
        qCDebug(lcWallpaper) << "hyprland: cannot read" << m_configFile << "- left as it is";
        return;
    }
    QDir().mkpath(QFileInfo(m_configFile).absolutePath());
    if (!fs::writeFileAtomically(m_configFile, updatedConfig(*config, file))) {
        const int error = errno;
        qCDebug(lcWallpaper) << "hyprland: cannot write" << m_configFile << std::strerror(error);
    }
}

bool HyprlandWallpaper::setWallpaper(const QString &file)
{
    if (!safePath(file)) {
        qCDebug(lcWallpaper) << "hyprland: path not safe to hand over:" << file;
        return false;
    }
    // An empty monitor name before the comma means every monitor.
    if (!hyprpaper({QStringLiteral("preload"), file})
        || !hyprpaper({QStringLiteral("wallpaper"), QLatin1Char(',') + file}))
        return false;
    hyprpaper({QStringLiteral("unload"), QStringLiteral("unused")}); // frees the pictures shown before

    keepInConfig(file);   // shown in any case; kept for the next login where the file allows
    return true;
}
