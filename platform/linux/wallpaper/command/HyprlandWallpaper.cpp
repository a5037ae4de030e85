#include "platform/linux/wallpaper/command/HyprlandWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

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
    QByteArray out;
    for (const QByteArray &line : config.split('\n')) {
        if (isKeyLine(line, "preload") || isKeyLine(line, "wallpaper"))
            continue;
        out += line + '\n';
    }
    while (out.endsWith("\n\n") || out == "\n")
        out.chop(1);
    const QByteArray path = file.toUtf8();
    out += "preload = " + path + "\nwallpaper = ," + path + '\n';
    return out;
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

    QByteArray config;
    QFile old(m_configFile);
    if (old.open(QIODevice::ReadOnly))
        config = old.readAll();
    QDir().mkpath(QFileInfo(m_configFile).absolutePath());
    QSaveFile updated(m_configFile);
    if (updated.open(QIODevice::WriteOnly)) {
        updated.write(updatedConfig(config, file));
        updated.commit();
    }
    return true;
}
