// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/command/HyprlandWallpaper.h"

#include "platform/AtomicFile.h"
#include "platform/linux/wallpaper/WallpaperSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

// hyprpaper's value for a picture: the mode goes in front of the path.
QString placed(const QString &file, PicturePosition position)
{
    switch (position) {
    case PicturePosition::Fit: return QStringLiteral("contain:") + file;
    case PicturePosition::Tile: return QStringLiteral("tile:") + file;
    default: return file;   // cover
    }
}

// A monitor name goes before the comma of hyprpaper's value, on one config line.
bool safeMonitorName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char(',')) && !name.contains(QLatin1Char('#'))
        && std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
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
    return updatedConfig(config, {file}, {QLatin1Char(',') + file});
}

QByteArray HyprlandWallpaper::updatedConfig(const QByteArray &config, const QStringList &preloads,
                                            const QStringList &wallpapers)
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
    for (const QString &file : preloads)
        out += "preload = " + file.toUtf8() + '\n';
    for (const QString &wallpaper : wallpapers)
        out += "wallpaper = " + wallpaper.toUtf8() + '\n';
    return out;
}

void HyprlandWallpaper::keepInConfig(const QStringList &preloads, const QStringList &wallpapers) const
{
    // What a save cut short by a crash left beside the file; a directory listing, now and then.
    fs::removeStaleTemporaries({m_configFile});
    // A file we cannot read (or a link to nothing) is the user's, not an empty one: it stays.
    const std::optional<QByteArray> config = readIfThere(m_configFile);
    if (!config) {
        qCDebug(lcWallpaper) << "hyprland: cannot read" << m_configFile << "- left as it is";
        return;
    }
    QDir().mkpath(QFileInfo(m_configFile).absolutePath());
    if (!fs::writeFileAtomically(m_configFile, updatedConfig(*config, preloads, wallpapers))) {
        const int error = errno;
        qCDebug(lcWallpaper) << "hyprland: cannot write" << m_configFile << std::strerror(error);
    }
}

QList<Monitor> HyprlandWallpaper::monitorsFromJson(const QByteArray &json)
{
    QList<Monitor> monitors;
    for (const QJsonValue &value : QJsonDocument::fromJson(json).array()) {
        const QJsonObject o = value.toObject();
        if (o.value(QStringLiteral("disabled")).toBool())
            continue;
        // width and height are the mode's pixels; the place is in the layout's scaled
        // coordinates, and odd transforms turn the monitor a quarter.
        QSize size(o.value(QStringLiteral("width")).toInt(), o.value(QStringLiteral("height")).toInt());
        if (o.value(QStringLiteral("transform")).toInt() % 2 == 1)
            size.transpose();
        const double scale = o.value(QStringLiteral("scale")).toDouble(1.0);
        Monitor m;
        m.name = o.value(QStringLiteral("name")).toString();
        m.geometry = QRect(QPoint(qRound(o.value(QStringLiteral("x")).toDouble() * scale),
                                  qRound(o.value(QStringLiteral("y")).toDouble() * scale)),
                           size);
        if (!m.name.isEmpty() && !size.isEmpty())
            monitors << m;
    }
    return monitors;
}

QList<Monitor> HyprlandWallpaper::monitors()
{
    QByteArray json;
    if (!runProgram(QStringLiteral("hyprctl"), {QStringLiteral("monitors"), QStringLiteral("-j")}, 10000, &json))
        return {};
    return monitorsFromJson(json);
}

bool HyprlandWallpaper::placesPicture(PicturePosition position) const
{
    return position == PicturePosition::Fill || position == PicturePosition::Fit || position == PicturePosition::Tile;
}

bool HyprlandWallpaper::show(const QStringList &files, const QStringList &wallpapers)
{
    for (const QString &file : files) {
        if (!safePath(file)) {
            qCDebug(lcWallpaper) << "hyprland: path not safe to hand over:" << file;
            return false;
        }
    }
    for (const QString &file : files)
        if (!hyprpaper({QStringLiteral("preload"), file}))
            return false;
    for (const QString &wallpaper : wallpapers)
        if (!hyprpaper({QStringLiteral("wallpaper"), wallpaper}))
            return false;
    hyprpaper({QStringLiteral("unload"), QStringLiteral("unused")}); // frees the pictures shown before

    keepInConfig(files, wallpapers);   // shown in any case; kept for the next login where the file allows
    return true;
}

bool HyprlandWallpaper::setWallpaper(const QString &file)
{
    // An empty monitor name before the comma means every monitor.
    return show({file}, {QLatin1Char(',') + file});
}

bool HyprlandWallpaper::setWallpaper(const QString &file, PicturePosition position)
{
    if (!placesPicture(position))
        return setWallpaper(file);
    return show({file}, {QLatin1Char(',') + placed(file, position)});
}

bool HyprlandWallpaper::setMonitorWallpapers(const QList<MonitorWallpaper> &wallpapers, PicturePosition position)
{
    if (wallpapers.isEmpty() || !placesPicture(position))
        return false;
    QStringList files, values;
    for (const MonitorWallpaper &w : wallpapers) {
        if (!safeMonitorName(w.monitor.name)) {
            qCDebug(lcWallpaper) << "hyprland: monitor name not safe to hand over:" << w.monitor.name;
            return false;
        }
        if (!files.contains(w.file))
            files << w.file;
        values << w.monitor.name + QLatin1Char(',') + placed(w.file, position);
    }
    return show(files, values);
}
