// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/wallpaper/DesktopWallpaper.h"

#include <QtGlobal>

// Plain X11: the picture becomes the root window's background pixmap.
//
// Works like the classic root setters (Esetroot, hsetroot, feh): the picture is scaled to
// fill the screen, uploaded into a pixmap that outlives our connection, and published in
// _XROOTPMAP_ID / ESETROOT_PMAP_ID so pseudo-transparent programs find it and the next
// setter can free it. Each call opens and closes its own connection.
class X11RootWallpaper final : public DesktopWallpaper {
public:
    // An empty display means $DISPLAY.
    explicit X11RootWallpaper(QString display = {});
    bool setWallpaper(const QString &file) override;
    QString name() const override { return QStringLiteral("x11"); }

    // RandR's monitors. The engine places pictures itself and hands a composed one: it is
    // painted at its own size from the top left of the monitors' bounding box.
    QList<Monitor> monitors() override;
    bool setSpannedWallpaper(const QString &file) override;

    // The pixmap named by the root's _XROOTPMAP_ID, or 0 when there is none or no display.
    static quint32 rootPixmap(const QString &display = {});

private:
    QString m_display;
};
