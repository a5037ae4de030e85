#pragma once
// Deepin V20 (com.deepin.daemon.*) and V23+ (org.deepin.dde.*): the Appearance daemon
// shows and keeps one picture per monitor.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <QDBusConnection>

class TDeepinWallpaper final : public TDesktopWallpaper {
public:
    // display: where to find the monitors when the daemon's display service does not say.
    explicit TDeepinWallpaper(QDBusConnection bus = QDBusConnection::sessionBus(), QString display = {});

    bool SetWallpaper(const QString &file) override;
    QString Name() const override { return QStringLiteral("deepin"); }

    // Whether either generation's Appearance service is on the bus.
    static bool Available(const QDBusConnection &bus);

    struct TServices {
        QString appearance, appearancePath, display, displayPath, monitorInterface;
    };
    static const TServices V20, V23;

private:
    QStringList Monitors(const TServices &services) const;

    QDBusConnection FBus;
    QString FDisplay;
};
