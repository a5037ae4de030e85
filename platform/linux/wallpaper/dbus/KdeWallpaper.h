// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// KDE Plasma 5 and 6: a script for plasmashell sets org.kde.image's picture on every
// desktop containment (every screen and activity); Plasma keeps it in its own config.
// Each screen's desktops can have a picture of their own, and org.kde.image places it
// in any of the five ways (FillMode).

#include "platform/wallpaper/DesktopWallpaper.h"

#include <QDBusConnection>

class KdeWallpaper final : public DesktopWallpaper {
public:
    explicit KdeWallpaper(QDBusConnection bus = QDBusConnection::sessionBus());

    bool setWallpaper(const QString &file) override;
    QString name() const override { return QStringLiteral("kde"); }

    // Plasma's screens, named by their number ("0" the primary), in Plasma's own
    // (device-independent) pixels, which are the real ones unless the session scales.
    QList<Monitor> monitors() override;
    bool placesPicture(PicturePosition) const override { return true; }
    bool setWallpaper(const QString &file, PicturePosition position) override;
    bool setsEachMonitor() const override { return true; }
    bool setMonitorWallpapers(const QList<MonitorWallpaper> &wallpapers, PicturePosition position) override;

    // The scripts sent to plasmashell; every file's URI and monitor name is a JavaScript
    // literal in them, so no path can change what the script does.
    static QString script(const QString &file);
    static QString script(const QString &file, PicturePosition position);
    static QString script(const QList<MonitorWallpaper> &wallpapers, PicturePosition position);
    // Prints the screens as a JSON list of [number, x, y, width, height].
    static QString monitorsScript();
    static QList<Monitor> monitorsFromOutput(const QString &output);

    static const QString Service;

private:
    bool evaluate(const QString &script, QString *output = nullptr);

    QDBusConnection m_bus;
};
