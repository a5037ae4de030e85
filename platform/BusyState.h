// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the user is busy in a way that should hold the automatic wallpaper change: a
// full-screen program (a film, a game, a presentation) in front, or the computer on battery.
// Watching is switched on per condition, so nothing is watched while both are of no interest.

#include <QObject>

class BusyState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether this desktop can tell a full-screen window at all (Wayland cannot).
    virtual bool canTellFullScreen() const = 0;
    // Asked when needed, also while not watching; false where it cannot be told.
    virtual bool fullScreenInFront() const = 0;
    virtual bool onBattery() const = 0;

    // Which conditions changed() should report.
    virtual void watch(bool fullScreen, bool battery) = 0;
    // Whether a change waits for the conditions to end. Where the system sends no event for a
    // condition, its state is looked at again now and then, but only while a change waits.
    virtual void setChangeOwed(bool owed) { Q_UNUSED(owed) }

Q_SIGNALS:
    // A watched condition may have changed: ask again.
    void changed();
};
