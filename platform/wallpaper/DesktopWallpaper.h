// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Make this file the desktop wallpaper and keep that choice": what the engine asks of the desktop.

#include <QList>
#include <QRect>
#include <QString>

#include <functional>

// How a picture fills its monitor. The numbers are stored in "Wallpaper.ini".
enum class PicturePosition {
    Fill = 0,    // scaled to cover the monitor, centred, the rest cropped
    Fit = 1,     // scaled to show whole, centred, the rest in a dark colour from the picture
    Stretch = 2, // scaled to the monitor's size, whatever its proportions
    Center = 3,  // at its own size, centred (cropped when larger)
    Tile = 4,    // at its own size, repeated from the monitor's top left corner
};

// One monitor as the desktop knows it.
struct Monitor {
    QString name;     // the desktop's own name for it: "DP-1", Plasma's screen number, ...
    QRect geometry;   // in real pixels, in the coordinates of the whole virtual screen
    bool primary = false;

    bool isPortrait() const { return geometry.height() > geometry.width(); }
    friend bool operator==(const Monitor &, const Monitor &) = default;
};

// A picture file for one monitor.
struct MonitorWallpaper {
    Monitor monitor;
    QString file;
};

class DesktopWallpaper {
public:
    virtual ~DesktopWallpaper() = default;
    // Returns false when the desktop refused; the engine does not report it. The desktop's
    // own placement of the picture stays as it is.
    virtual bool setWallpaper(const QString &file) = 0;
    virtual QString name() const = 0;

    // Called once at program start. Where the desktop itself forgets the wallpaper at
    // logout (a plain X server), shows the last choice again; it changes nothing the user
    // did not already choose. Returns true when it showed something.
    virtual bool restoreKeptWallpaper() { return false; }

    // The monitors now connected, asked at every change (they may have been rearranged);
    // empty when the desktop cannot say.
    virtual QList<Monitor> monitors() { return {}; }

    // Whether the desktop has an option of its own for placing a picture this way. The
    // engine composes the picture itself for a position the desktop lacks.
    virtual bool placesPicture(PicturePosition) const { return false; }
    // The picture, placed with the desktop's own option (only for a position placesPicture
    // accepts).
    virtual bool setWallpaper(const QString &file, PicturePosition) { return setWallpaper(file); }

    // Whether the desktop keeps a picture per monitor of its own; setMonitorWallpapers then
    // gives each monitor (as monitors() named it) its file, placed with the desktop's option
    // for position (one placesPicture accepts; the engine passes Fill for a picture it has
    // already placed).
    virtual bool setsEachMonitor() const { return false; }
    virtual bool setMonitorWallpapers(const QList<MonitorWallpaper> &, PicturePosition) { return false; }

    // One picture of the whole virtual screen's size (the bounding box of monitors()), shown
    // with the desktop's spanning mode: each monitor shows its own part.
    virtual bool setSpannedWallpaper(const QString &file) { return setWallpaper(file); }

    // Where the desktop may answer a change after the call returned (the portal asks the
    // user first): whether the last change that returned true still awaits its answer. That
    // answer goes to the handler given to setLateAnswer, with the file of that change and
    // whether the desktop shows it (false also once a later change has replaced it unanswered).
    // A change that returns false or with no answer pending gets no late answer.
    using LateAnswer = std::function<void(const QString &file, bool shown)>;
    virtual bool answerPending() const { return false; }
    virtual void setLateAnswer(LateAnswer) {}
};
