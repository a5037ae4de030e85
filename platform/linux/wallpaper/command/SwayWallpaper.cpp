// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/command/SwayWallpaper.h"

#include "platform/AtomicFile.h"
#include "platform/linux/wallpaper/WallpaperSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

namespace {

QString socketOrEnvironment(const QString &socket)
{
    return socket.isEmpty() ? qEnvironmentVariable("SWAYSOCK") : socket;
}

QString modeOf(PicturePosition position)
{
    switch (position) {
    case PicturePosition::Fill: return QStringLiteral("fill");
    case PicturePosition::Fit: return QStringLiteral("fit");
    case PicturePosition::Stretch: return QStringLiteral("stretch");
    case PicturePosition::Center: return QStringLiteral("center");
    case PicturePosition::Tile: return QStringLiteral("tile");
    }
    return QStringLiteral("fill");
}

// An output's name goes through sway's command parser as one word.
bool safeOutputName(const QString &name)
{
    return !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.unicode() < 0x80 && (c.isLetterOrNumber() || QStringLiteral("._-").contains(c));
    });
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

QList<Monitor> SwayWallpaper::monitorsFromOutputs(const QByteArray &json)
{
    QList<Monitor> monitors;
    for (const QJsonValue &value : QJsonDocument::fromJson(json).array()) {
        const QJsonObject output = value.toObject();
        if (!output.value(QStringLiteral("active")).toBool())
            continue;
        const QJsonObject rect = output.value(QStringLiteral("rect")).toObject();
        const QJsonObject mode = output.value(QStringLiteral("current_mode")).toObject();
        const double scale = output.value(QStringLiteral("scale")).toDouble(1.0);
        // The mode is the panel's own size; a quarter turn shows it the other way round.
        QSize size(mode.value(QStringLiteral("width")).toInt(), mode.value(QStringLiteral("height")).toInt());
        const QString transform = output.value(QStringLiteral("transform")).toString();
        if (transform.contains(QLatin1String("90")) || transform.contains(QLatin1String("270")))
            size.transpose();
        if (size.isEmpty())   // a headless output has no modes: its layout size is its own
            size = QSize(qRound(rect.value(QStringLiteral("width")).toDouble() * scale),
                         qRound(rect.value(QStringLiteral("height")).toDouble() * scale));
        const QPoint place(qRound(rect.value(QStringLiteral("x")).toDouble() * scale),
                           qRound(rect.value(QStringLiteral("y")).toDouble() * scale));
        Monitor m;
        m.name = output.value(QStringLiteral("name")).toString();
        m.geometry = QRect(place, size);
        m.primary = output.value(QStringLiteral("primary")).toBool();
        if (!m.name.isEmpty() && !size.isEmpty())
            monitors << m;
    }
    return monitors;
}

QList<Monitor> SwayWallpaper::monitors()
{
    QStringList arguments;
    if (!m_socket.isEmpty())
        arguments << QStringLiteral("-s") << m_socket;
    arguments << QStringLiteral("-r") << QStringLiteral("-t") << QStringLiteral("get_outputs");
    QByteArray json;
    if (!runProgram(QStringLiteral("swaymsg"), arguments, 10000, &json))
        return {};
    return monitorsFromOutputs(json);
}

bool SwayWallpaper::show(const QList<std::pair<QString, QString>> &backgrounds, const QString &mode)
{
    for (const auto &[output, file] : backgrounds) {
        if (!safePath(file)) {
            qCDebug(lcWallpaper) << "sway: path not safe to hand over:" << file;
            return false;
        }
        if (output != QLatin1String("*") && !safeOutputName(output)) {
            qCDebug(lcWallpaper) << "sway: output name not safe to hand over:" << output;
            return false;
        }
    }
    QByteArray include =
        "# Written by Lumiva Wallpaper: the last wallpaper it set. Include this file\n"
        "# at the end of your sway config to keep it at the next login.\n";
    for (const auto &[output, file] : backgrounds) {
        QStringList arguments;
        if (!m_socket.isEmpty())
            arguments << QStringLiteral("-s") << m_socket;
        arguments << QStringLiteral("output") << output << QStringLiteral("bg") << file << mode;
        if (!runProgram(QStringLiteral("swaymsg"), arguments))
            return false;
        include += QStringLiteral("output %1 bg %2 %3\n").arg(output, file, mode).toUtf8();
    }

    QDir().mkpath(QFileInfo(m_includeFile).absolutePath());
    // What a save cut short by a crash left beside the file; a directory listing, now and then.
    fs::removeStaleTemporaries({m_includeFile});
    if (!fs::writeFileAtomically(m_includeFile, include)) {
        const int error = errno;
        qCDebug(lcWallpaper) << "sway: cannot write" << m_includeFile << std::strerror(error);
    }
    return true; // shown, even where not kept
}

bool SwayWallpaper::setWallpaper(const QString &file)
{
    return show({{QStringLiteral("*"), file}}, QStringLiteral("fill"));
}

bool SwayWallpaper::setWallpaper(const QString &file, PicturePosition position)
{
    return show({{QStringLiteral("*"), file}}, modeOf(position));
}

bool SwayWallpaper::setMonitorWallpapers(const QList<MonitorWallpaper> &wallpapers, PicturePosition position)
{
    QList<std::pair<QString, QString>> backgrounds;
    for (const MonitorWallpaper &w : wallpapers)
        backgrounds.append({w.monitor.name, w.file});
    return !backgrounds.isEmpty() && show(backgrounds, modeOf(position));
}
