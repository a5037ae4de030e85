#pragma once
// KDE Plasma 5 and 6: a script for plasmashell sets org.kde.image's picture on every
// desktop containment (every screen and activity); Plasma keeps it in its own config.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <QDBusConnection>

class TKdeWallpaper final : public TDesktopWallpaper {
public:
    explicit TKdeWallpaper(QDBusConnection bus = QDBusConnection::sessionBus());

    bool SetWallpaper(const QString &file) override;
    QString Name() const override { return QStringLiteral("kde"); }

    // The script sent to plasmashell; the file's URI is a JavaScript string literal in it,
    // so no path can change what the script does.
    static QString Script(const QString &file);

    static const QString Service;

private:
    QDBusConnection FBus;
};
