#include "platform/linux/wallpaper/command/HyprlandWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// hyprctl passes hyprpaper's answer on; "ok" is the only one that means done.
bool Hyprpaper(const QStringList &request)
{
    QByteArray answer;
    if (!RunProgram(QStringLiteral("hyprctl"), QStringList{QStringLiteral("hyprpaper")} + request, 10000, &answer))
        return false;
    if (answer.trimmed() != "ok") {
        qCDebug(lcWallpaper) << "hyprpaper refused" << request << answer;
        return false;
    }
    return true;
}

bool IsKeyLine(const QByteArray &line, const char *key)
{
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith(key))
        return false;
    return trimmed.mid(qstrlen(key)).trimmed().startsWith('=');
}

} // namespace

THyprlandWallpaper::THyprlandWallpaper(QString configFile)
    : FConfigFile(configFile.isEmpty() ? DefaultConfigFile() : std::move(configFile))
{
}

QString THyprlandWallpaper::DefaultConfigFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/hypr/hyprpaper.conf");
}

bool THyprlandWallpaper::Available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("hyprctl")).isEmpty();
}

bool THyprlandWallpaper::SafePath(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) && !path.contains(QLatin1Char('#'))
        && std::none_of(path.cbegin(), path.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QByteArray THyprlandWallpaper::UpdatedConfig(const QByteArray &config, const QString &file)
{
    QByteArray out;
    for (const QByteArray &line : config.split('\n')) {
        if (IsKeyLine(line, "preload") || IsKeyLine(line, "wallpaper"))
            continue;
        out += line + '\n';
    }
    while (out.endsWith("\n\n") || out == "\n")
        out.chop(1);
    const QByteArray path = file.toUtf8();
    out += "preload = " + path + "\nwallpaper = ," + path + '\n';
    return out;
}

bool THyprlandWallpaper::SetWallpaper(const QString &file)
{
    if (!SafePath(file)) {
        qCDebug(lcWallpaper) << "hyprland: path not safe to hand over:" << file;
        return false;
    }
    // An empty monitor name before the comma means every monitor.
    if (!Hyprpaper({QStringLiteral("preload"), file})
        || !Hyprpaper({QStringLiteral("wallpaper"), QLatin1Char(',') + file}))
        return false;
    Hyprpaper({QStringLiteral("unload"), QStringLiteral("unused")}); // frees the pictures shown before

    QByteArray config;
    QFile old(FConfigFile);
    if (old.open(QIODevice::ReadOnly))
        config = old.readAll();
    QDir().mkpath(QFileInfo(FConfigFile).absolutePath());
    QSaveFile updated(FConfigFile);
    if (updated.open(QIODevice::WriteOnly)) {
        updated.write(UpdatedConfig(config, file));
        updated.commit();
    }
    return true;
}
