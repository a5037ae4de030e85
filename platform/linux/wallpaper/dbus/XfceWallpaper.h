// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// XFCE: xfdesktop draws what xfconf's channel "xfce4-desktop" names, one picture per
// monitor and workspace; xfconfd keeps the channel across logins.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <QDBusConnection>

class XfceWallpaper final : public DesktopWallpaper {
public:
    // display: the X display whose monitors and workspaces get properties when the channel
    // has none yet (empty: $DISPLAY).
    explicit XfceWallpaper(QDBusConnection bus = QDBusConnection::sessionBus(), QString display = {});

    bool setWallpaper(const QString &file) override;
    QString name() const override { return QStringLiteral("xfce"); }

    static const QString Service;

private:
    // The last-image properties to write; empty when xfconfd did not answer.
    QStringList targets(bool *answered) const;

    QDBusConnection m_bus;
    QString m_display;
};
