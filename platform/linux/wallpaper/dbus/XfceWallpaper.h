// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// XFCE: xfdesktop draws what xfconf's channel "xfce4-desktop" names, one picture per
// monitor and workspace, each placed with its own image-style; xfconfd keeps the channel
// across logins.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <QDBusConnection>

#include <optional>

class XfceWallpaper final : public DesktopWallpaper {
public:
    // display: the X display whose monitors and workspaces get properties when the channel
    // has none yet (empty: $DISPLAY).
    explicit XfceWallpaper(QDBusConnection bus = QDBusConnection::sessionBus(), QString display = {});

    bool setWallpaper(const QString &file) override;
    QString name() const override { return QStringLiteral("xfce"); }

    // The RandR monitors, named by their output as xfdesktop names them.
    QList<Monitor> monitors() override;
    bool placesPicture(PicturePosition) const override { return true; }
    // Every monitor and workspace: the picture and its image-style.
    bool setWallpaper(const QString &file, PicturePosition position) override;
    bool setsEachMonitor() const override { return true; }
    // Each monitor's workspaces: its picture and the image-style.
    bool setMonitorWallpapers(const QList<MonitorWallpaper> &wallpapers, PicturePosition position) override;

    static const QString Service;

private:
    // The last-image properties to write; empty when xfconfd did not answer.
    QStringList targets(bool *answered) const;
    // The last-image properties the channel has.
    QStringList existingTargets(bool *answered) const;
    int workspaces() const;
    bool setProperty(const QString &property, const QVariant &value);
    // Without a position, the image-style stays as the user set it.
    bool show(const QStringList &properties, const QString &file, std::optional<PicturePosition> position);

    QDBusConnection m_bus;
    QString m_display;
};
