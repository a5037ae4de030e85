// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Deepin V20 (com.deepin.daemon.*) and V23+ (org.deepin.dde.*): the Appearance daemon
// shows and keeps one picture per monitor.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <QDBusConnection>

class DeepinWallpaper final : public DesktopWallpaper {
public:
    // display: where to find the monitors when the daemon's display service does not say.
    explicit DeepinWallpaper(QDBusConnection bus = QDBusConnection::sessionBus(), QString display = {});

    bool setWallpaper(const QString &file) override;
    QString name() const override { return QStringLiteral("deepin"); }

    // Whether either generation's Appearance service is on the bus.
    static bool available(const QDBusConnection &bus);

    struct Services {
        QString appearance, appearancePath, display, displayPath, monitorInterface;
    };
    static const Services V20, V23;

private:
    QStringList monitors(const Services &services) const;

    QDBusConnection m_bus;
    QString m_display;
};
