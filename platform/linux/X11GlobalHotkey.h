// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A global key in an X11 session: a passive grab of the key on every root window, through Qt's
// own connection to the X server, whose key events Qt hands this object first. The grab is made
// once for every state of Caps Lock, Num Lock and Scroll Lock, so the key works whichever of them
// is on. Another client's grab of the same key makes the server answer BadAccess: Taken.

#include "platform/GlobalHotkey.h"

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <memory>
#include <vector>

class X11GlobalHotkey final : public GlobalHotkey, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // connection: the one Qt's xcb platform reads events from; it outlives this object.
    explicit X11GlobalHotkey(xcb_connection_t *connection, QObject *parent = nullptr);
    ~X11GlobalHotkey() override;

    // On Qt's xcb platform in an X11 session; nothing on any other, nor under Xwayland.
    static std::unique_ptr<X11GlobalHotkey> forApplication();

    bool isSupported() const override { return true; }
    HotkeyResult setKey(const QString &key) override;

private:
    struct Grab {
        xcb_window_t root;
        xcb_keycode_t keycode;
        std::uint16_t modifiers;
    };

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    std::vector<xcb_keycode_t> keycodesFor(xcb_keysym_t keysym) const;
    // The modifier bit the lock key's keycode is mapped to, 0 where it has none.
    std::uint16_t modifierOf(xcb_keysym_t lockKeysym) const;
    std::vector<std::uint16_t> lockStates() const;
    HotkeyResult grabAll(const std::vector<xcb_keycode_t> &keycodes, const std::vector<std::uint16_t> &locks,
                         const QString &key);
    bool isOurs(xcb_window_t root, xcb_keycode_t keycode, std::uint16_t state) const;
    void ungrabAll();

    xcb_connection_t *m_connection;
    std::vector<Grab> m_grabs;
    std::uint16_t m_modifiers = 0;
    // The modifiers a key event's state is compared on; lock bits and mouse buttons left out.
    std::uint16_t m_relevant = 0;
    // A held key repeats: as presses alone (detectable auto-repeat) or as a release and a press
    // of the same time stamp. Only the first press counts.
    bool m_down = false;
    xcb_timestamp_t m_releasedAt = 0;
};
