#include "platform/linux/wallpaper/dbus/LxqtWallpaper.h"

#include "platform/linux/wallpaper/WallpaperFiles.h"
#include "platform/linux/wallpaper/WallpaperSupport.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString ModeKey = QStringLiteral("Desktop/WallpaperMode");
const QString WallpaperKey = QStringLiteral("Desktop/Wallpaper");

// Placements that show a picture; anything else ("color", "none") would hide it.
bool ShowsPicture(const QString &mode)
{
    static const QStringList modes{QStringLiteral("stretch"), QStringLiteral("fit"), QStringLiteral("center"),
                                   QStringLiteral("tile"), QStringLiteral("zoom")};
    return modes.contains(mode);
}

// Every pcmanfm-qt knows "stretch" over the bus; "zoom" came later.
const QString DefaultMode = QStringLiteral("stretch");

// The --profile the running pcmanfm-qt was started with ("lxqt" in an LXQt session).
QString ProfileOf(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a.startsWith(QLatin1String("--profile=")))
            return a.mid(10);
        if ((a == QLatin1String("--profile") || a == QLatin1String("-p")) && i + 1 < arguments.size())
            return arguments.at(i + 1);
    }
    return QStringLiteral("default");
}

} // namespace

const QString TLxqtWallpaper::Service = QStringLiteral("org.pcmanfm.PCManFM");

TLxqtWallpaper::TLxqtWallpaper(QDBusConnection bus, QString configHome, QString ours)
    : FBus(std::move(bus))
    , FConfigHome(std::move(configHome))
    , FOurs(ours.isEmpty() ? TWallpaperFiles::DefaultFolder() : std::move(ours))
{
}

QString TLxqtWallpaper::ProfileSettings() const
{
    QStringList arguments;
    const QDBusReply<uint> pid = FBus.interface()->servicePid(Service);
    if (pid.isValid()) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid.value()));
        if (cmdline.open(QIODevice::ReadOnly))
            for (const QByteArray &a : cmdline.readAll().split('\0'))
                arguments << QString::fromLocal8Bit(a);
    }
    const QString home = FConfigHome.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) : FConfigHome;
    return QStringLiteral("%1/pcmanfm-qt/%2/settings.conf").arg(home, ProfileOf(arguments));
}

bool TLxqtWallpaper::Show(const QString &file, const QString &mode)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, QStringLiteral("/Application"),
                                                       QStringLiteral("org.pcmanfm.Application"),
                                                       QStringLiteral("setWallpaper"));
    call << file << mode;
    if (!BusCall(FBus, call))
        return false;

    // Older pcmanfm-qt shows the new placement but saves only the picture: write the
    // placement beside it.
    QSettings saved(ProfileSettings(), QSettings::IniFormat);
    if (saved.value(WallpaperKey).toString() == file && saved.value(ModeKey).toString() != mode) {
        saved.setValue(ModeKey, mode);
        saved.sync();
    }
    return true;
}

bool TLxqtWallpaper::SetWallpaper(const QString &file)
{
    if (!BusServicePresent(FBus, Service, false))
        return false;
    // The user's placement stays, unless it shows no picture at all.
    QString mode = QSettings(ProfileSettings(), QSettings::IniFormat).value(ModeKey).toString();
    if (!ShowsPicture(mode))
        mode = DefaultMode;
    return Show(file, mode);
}

bool TLxqtWallpaper::RestoreKeptWallpaper()
{
    if (!BusServicePresent(FBus, Service, false))
        return false;
    const QSettings saved(ProfileSettings(), QSettings::IniFormat);
    const QString file = saved.value(WallpaperKey).toString();
    // Only our own picture, only where pcmanfm-qt lost its placement, and only while the
    // copy is still there.
    if (ShowsPicture(saved.value(ModeKey).toString()) || !QFileInfo(file).isFile()
        || QFileInfo(file).absolutePath() != QDir(FOurs).absolutePath())
        return false;
    qCDebug(lcWallpaper) << "lxqt: showing the kept wallpaper" << file << "again";
    return Show(file, DefaultMode);
}
