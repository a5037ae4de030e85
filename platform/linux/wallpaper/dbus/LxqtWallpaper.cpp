// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/dbus/LxqtWallpaper.h"
#include "base/Utf8Text.h"

#include "platform/linux/wallpaper/WallpaperFiles.h"
#include "platform/linux/wallpaper/WallpaperSupport.h"
#include "platform/linux/wallpaper/x11/X11Screens.h"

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
const QString PerScreenKey = QStringLiteral("Desktop/PerScreenWallpaper");

QString modeOf(PicturePosition position)
{
    switch (position) {
    case PicturePosition::Fill: return QStringLiteral("zoom");
    case PicturePosition::Fit: return QStringLiteral("fit");
    case PicturePosition::Stretch: return QStringLiteral("stretch");
    case PicturePosition::Center: return QStringLiteral("center");
    case PicturePosition::Tile: return QStringLiteral("tile");
    }
    return QStringLiteral("zoom");
}

// Placements that show a picture; anything else ("color", "none") would hide it.
bool showsPicture(const QString &mode)
{
    static const QStringList modes{QStringLiteral("stretch"), QStringLiteral("fit"), QStringLiteral("center"),
                                   QStringLiteral("tile"), QStringLiteral("zoom")};
    return modes.contains(mode);
}

// Every pcmanfm-qt knows "stretch" over the bus; "zoom" came later.
const QString DefaultMode = QStringLiteral("stretch");

// The --profile the running pcmanfm-qt was started with ("lxqt" in an LXQt session).
QString profileOf(const QStringList &arguments)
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

const QString LxqtWallpaper::Service = QStringLiteral("org.pcmanfm.PCManFM");

LxqtWallpaper::LxqtWallpaper(QDBusConnection bus, QString configHome, QString ours)
    : m_bus(std::move(bus))
    , m_configHome(std::move(configHome))
    , m_ours(ours.isEmpty() ? WallpaperFiles::defaultFolder() : std::move(ours))
{
}

QString LxqtWallpaper::profileSettings() const
{
    QStringList arguments;
    const QDBusReply<uint> pid = m_bus.interface()->servicePid(Service);
    if (pid.isValid()) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid.value()));
        if (cmdline.open(QIODevice::ReadOnly))
            for (const QByteArray &a : cmdline.readAll().split('\0'))
                arguments << text::local8BitToString(a);   // a profile name may start with U+FEFF
    }
    const QString home = m_configHome.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) : m_configHome;
    return QStringLiteral("%1/pcmanfm-qt/%2/settings.conf").arg(home, profileOf(arguments));
}

bool LxqtWallpaper::show(const QString &file, const QString &mode)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, QStringLiteral("/Application"),
                                                       QStringLiteral("org.pcmanfm.Application"),
                                                       QStringLiteral("setWallpaper"));
    call << file << mode;
    if (!busCall(m_bus, call))
        return false;

    // Older pcmanfm-qt shows the new placement but saves only the picture: write the
    // placement beside it.
    QSettings saved(profileSettings(), QSettings::IniFormat);
    if (saved.value(WallpaperKey).toString() == file && saved.value(ModeKey).toString() != mode) {
        saved.setValue(ModeKey, mode);
        saved.sync();
    }
    return true;
}

bool LxqtWallpaper::setWallpaper(const QString &file)
{
    if (!busServicePresent(m_bus, Service, false))
        return false;
    // The user's placement stays, unless it shows no picture at all.
    QString mode = QSettings(profileSettings(), QSettings::IniFormat).value(ModeKey).toString();
    if (!showsPicture(mode))
        mode = DefaultMode;
    return show(file, mode);
}

bool LxqtWallpaper::restoreKeptWallpaper()
{
    if (!busServicePresent(m_bus, Service, false))
        return false;
    const QSettings saved(profileSettings(), QSettings::IniFormat);
    const QString file = saved.value(WallpaperKey).toString();
    // Only our own picture, only where pcmanfm-qt lost its placement, and only while the
    // copy is still there.
    if (showsPicture(saved.value(ModeKey).toString()) || !QFileInfo(file).isFile()
        || QFileInfo(file).absolutePath() != QDir(m_ours).absolutePath())
        return false;
    qCDebug(lcWallpaper) << "lxqt: showing the kept wallpaper" << file << "again";
    return show(file, DefaultMode);
}

QList<Monitor> LxqtWallpaper::monitors()
{
    return X11Monitors();
}

bool LxqtWallpaper::placesPicture(PicturePosition position) const
{
    if (X11Monitors().size() < 2)
        return true;
    // Several monitors: one picture over all of them, unless the user asked pcmanfm-qt to
    // place it on each; it tiles over all of them in any case.
    return position != PicturePosition::Tile
        && QSettings(profileSettings(), QSettings::IniFormat).value(PerScreenKey).toBool();
}

bool LxqtWallpaper::setWallpaper(const QString &file, PicturePosition position)
{
    return busServicePresent(m_bus, Service, false) && show(file, modeOf(position));
}

bool LxqtWallpaper::setSpannedWallpaper(const QString &file)
{
    // Tiles start at the top left corner of the desktop window, which covers the whole
    // virtual screen: a picture of the virtual screen's size lands in place, one tile.
    return busServicePresent(m_bus, Service, false) && show(file, QStringLiteral("tile"));
}
