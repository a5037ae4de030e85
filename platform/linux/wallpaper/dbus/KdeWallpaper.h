// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// KDE Plasma 5 and 6: a script for plasmashell sets org.kde.image's picture on every
// desktop containment (every screen and activity); Plasma keeps it in its own config.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <QDBusConnection>

class KdeWallpaper final : public DesktopWallpaper {
public:
    explicit KdeWallpaper(QDBusConnection bus = QDBusConnection::sessionBus());

    bool setWallpaper(const QString &file) override;
    QString name() const override { return QStringLiteral("kde"); }

    // The script sent to plasmashell; the file's URI is a JavaScript string literal in it,
    // so no path can change what the script does.
    static QString script(const QString &file);

    static const QString Service;

private:
    QDBusConnection m_bus;
};
