// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A key combination that works anywhere on the desktop, not only in the program's own windows:
// RegisterHotKey on Windows, a key grab on the X11 root window, the desktop portal's global
// shortcuts where the desktop offers them.

#include <QObject>
#include <QString>

// What asking for a key combination came to.
enum class HotkeyResult {
    Registered,    // the key now works anywhere
    Cleared,       // no key asked for, none held
    Taken,         // another program holds it
    Unsupported,   // this desktop gives no key to a program (Wayland without the portal's)
    Invalid,       // not a key combination that can be held
};

class GlobalHotkey : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether this desktop lets a program hold a key at all.
    virtual bool isSupported() const = 0;
    // Lets go of the key held so far and holds key instead (QKeySequence's portable text,
    // "Ctrl+Alt+N"); an empty key only lets go.
    virtual HotkeyResult setKey(const QString &key) = 0;

Q_SIGNALS:
    // The key was pressed.
    void activated();
};
