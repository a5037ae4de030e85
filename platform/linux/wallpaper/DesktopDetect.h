// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which wallpaper back end fits the session the program runs in.
//
// Detection is a pure function of the environment and of a probe that says whether a back
// end's service (a bus name, a settings schema, a command) is really there, so it can be
// tested over samples of every desktop without running any of them.

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

enum class DesktopKind {
    Gnome,    // GNOME, Unity, Budgie, Pantheon: org.gnome.desktop.background
    Kde,      // Plasma 5 and 6: plasmashell's scripting interface
    Xfce,     // xfconf, channel xfce4-desktop
    Mate,     // MATE and UKUI 3: org.mate.background
    Cinnamon, // org.cinnamon.desktop.background
    Lxqt,     // pcmanfm-qt over the session bus
    Lxde,     // pcmanfm --set-wallpaper
    Deepin,   // the Appearance daemon, V20 and V23+
    Sway,     // swaymsg, and sway and other wlroots compositors speaking its protocol
    Hyprland, // hyprpaper through hyprctl
    X11Root,  // any other X11 session: our own root-window pixmap
    Portal,   // org.freedesktop.portal.Wallpaper, where a portal offers it
    None,     // nothing fits: every change is refused quietly
};

using Environment = QHash<QString, QString>;
using DesktopProbe = std::function<bool(DesktopKind)>;

// The back ends the environment points to, best first; X11Root and Portal close the list
// where they may apply. Never contains None.
QList<DesktopKind> desktopCandidates(const Environment &env);

// The first candidate whose service the probe finds, else None.
DesktopKind detectDesktop(const Environment &env, const DesktopProbe &available);

// Short lower-case name ("gnome", "kde", ...), for logs and tests.
QString desktopKindName(DesktopKind kind);

// The process environment as a map.
Environment processEnvironment();
