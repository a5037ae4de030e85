// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the active window of an X11 desktop is full screen: the window manager names the
// active window in the root's _NET_ACTIVE_WINDOW and puts _NET_WM_STATE_FULLSCREEN into that
// window's _NET_WM_STATE. While watching, the property changes of the root and of the active
// window arrive on a connection of this object's own (so Qt's own event masks stay as they
// are), and nothing else wakes the program.

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

class X11FullScreenWatch : public QObject {
    Q_OBJECT

public:
    // display: as in $DISPLAY; empty for the default.
    explicit X11FullScreenWatch(const QString &display = {}, QObject *parent = nullptr);
    ~X11FullScreenWatch() override;

    // False also when the X server cannot be reached. While watching, what the events said.
    bool fullScreenInFront() const;

    void setWatching(bool watching);
    bool watching() const { return m_notifier != nullptr; }

Q_SIGNALS:
    // Only while watching, when fullScreenInFront() turned.
    void changed();

private:
    struct Disconnect {
        void operator()(xcb_connection_t *c) const noexcept;
    };

    quint32 activeWindow() const;
    bool isFullScreen(quint32 window) const;
    void selectPropertyChanges(quint32 window, bool on);
    // Follows _NET_ACTIVE_WINDOW to the window it names now.
    void trackActiveWindow();
    void readEvents();
    void dropNotifier();

    std::unique_ptr<xcb_connection_t, Disconnect> m_connection;
    quint32 m_root = 0;
    quint32 m_activeAtom = 0, m_stateAtom = 0, m_fullScreenAtom = 0;
    QSocketNotifier *m_notifier = nullptr;
    quint32 m_tracked = 0;
    bool m_lastFullScreen = false;
};
