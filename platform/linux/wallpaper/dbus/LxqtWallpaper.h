// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LXQt: pcmanfm-qt draws the desktop and takes a new wallpaper over the session bus; it
// keeps it in its profile's settings.conf.
//
// Older pcmanfm-qt (1.2 in Debian 12) shows a new placement but never takes it into the
// settings it keeps in memory, and writes those back when the session ends: a profile whose
// placement was "none" would come back without a picture. So the placement is written to
// settings.conf after every change, and at program start a kept picture of ours that
// pcmanfm-qt shows with "none" gets its placement again.
//
// pcmanfm-qt has one picture for all monitors: over the whole virtual screen, or, with
// "Individual wallpaper for each monitor" (PerScreenWallpaper), the same picture placed on
// each monitor. A different picture per monitor is one picture of the whole virtual screen.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <QDBusConnection>

class LxqtWallpaper final : public DesktopWallpaper {
public:
    // configHome: where pcmanfm-qt's settings live (empty: $XDG_CONFIG_HOME); ours: the
    // folder of our copies (WallpaperFiles), whose pictures restoreKeptWallpaper may show.
    explicit LxqtWallpaper(QDBusConnection bus = QDBusConnection::sessionBus(), QString configHome = {},
                            QString ours = {});

    bool setWallpaper(const QString &file) override;
    QString name() const override { return QStringLiteral("lxqt"); }
    bool restoreKeptWallpaper() override;

    // The RandR monitors, as pcmanfm-qt sees them through Qt.
    QList<Monitor> monitors() override;
    // All five on one monitor (zoom, fit, stretch, center, tile); on several, all but tile
    // when pcmanfm-qt places the picture on each monitor, none otherwise.
    bool placesPicture(PicturePosition position) const override;
    bool setWallpaper(const QString &file, PicturePosition position) override;
    bool setSpannedWallpaper(const QString &file) override;

    static const QString Service;

private:
    QString profileSettings() const;
    bool show(const QString &file, const QString &mode);

    QDBusConnection m_bus;
    QString m_configHome;
    QString m_ours;
};
