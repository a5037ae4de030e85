#pragma once
#include "platform/wallpaper/DesktopWallpaper.h"

#include <QtGlobal>

// Plain X11: the picture becomes the root window's background pixmap.
//
// Works like the classic root setters (Esetroot, hsetroot, feh): the picture is scaled to
// fill the screen, uploaded into a pixmap that outlives our connection, and published in
// _XROOTPMAP_ID / ESETROOT_PMAP_ID so pseudo-transparent programs find it and the next
// setter can free it. Each call opens and closes its own connection.
class TX11RootWallpaper final : public TDesktopWallpaper {
public:
    // An empty display means $DISPLAY.
    explicit TX11RootWallpaper(QString display = {});
    bool SetWallpaper(const QString &file) override;
    QString Name() const override { return QStringLiteral("x11"); }

    // The pixmap named by the root's _XROOTPMAP_ID, or 0 when there is none or no display.
    static quint32 RootPixmap(const QString &display = {});

private:
    QString FDisplay;
};
