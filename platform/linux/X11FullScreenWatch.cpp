// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/X11FullScreenWatch.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

struct FreeDeleter {
    void operator()(void *p) const noexcept { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_ATOM_NONE;
}

} // namespace

void X11FullScreenWatch::Disconnect::operator()(xcb_connection_t *c) const noexcept
{
    xcb_disconnect(c);
}

X11FullScreenWatch::X11FullScreenWatch(const QString &display, QObject *parent)
    : QObject(parent)
{
    const QByteArray name = display.toLocal8Bit();
    int screenNumber = 0;
    m_connection.reset(xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber));
    xcb_connection_t *c = m_connection.get();
    if (!c || xcb_connection_has_error(c)) {
        m_connection.reset();
        return;
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        m_connection.reset();
        return;
    }
    m_root = it.data->root;
    m_activeAtom = internAtom(c, "_NET_ACTIVE_WINDOW");
    m_stateAtom = internAtom(c, "_NET_WM_STATE");
    m_fullScreenAtom = internAtom(c, "_NET_WM_STATE_FULLSCREEN");
}

X11FullScreenWatch::~X11FullScreenWatch() = default;

quint32 X11FullScreenWatch::activeWindow() const
{
    xcb_connection_t *c = m_connection.get();
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, m_root, m_activeAtom, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
}

bool X11FullScreenWatch::isFullScreen(quint32 window) const
{
    if (window == XCB_WINDOW_NONE)
        return false;
    xcb_connection_t *c = m_connection.get();
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, m_stateAtom, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == m_fullScreenAtom)
            return true;
    }
    return false;
}

bool X11FullScreenWatch::fullScreenInFront() const
{
    if (!m_connection || m_fullScreenAtom == XCB_ATOM_NONE)
        return false;
    // While watching, the events keep the answer; a round trip now would also pull those
    // events into xcb's queue, where the socket no longer tells of them.
    if (watching())
        return m_lastFullScreen;
    return isFullScreen(activeWindow());
}

void X11FullScreenWatch::selectPropertyChanges(quint32 window, bool on)
{
    // This connection's own mask on the window: other clients' masks, Qt's among them, stay.
    const uint32_t mask = on ? XCB_EVENT_MASK_PROPERTY_CHANGE : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(m_connection.get(), window, XCB_CW_EVENT_MASK, &mask);
}

void X11FullScreenWatch::trackActiveWindow()
{
    const quint32 active = activeWindow();
    if (active == m_tracked)
        return;
    // A window that is gone already answers with an error event, which readEvents() drops.
    if (m_tracked != XCB_WINDOW_NONE && m_tracked != m_root)
        selectPropertyChanges(m_tracked, false);
    m_tracked = active;
    if (m_tracked != XCB_WINDOW_NONE && m_tracked != m_root) {
        // Its closing too: a window manager may leave _NET_ACTIVE_WINDOW naming a window
        // that is gone.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection.get(), m_tracked, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_flush(m_connection.get());
}

void X11FullScreenWatch::setWatching(bool on)
{
    if (!m_connection || on == watching())
        return;
    if (on) {
        selectPropertyChanges(m_root, true);
        m_tracked = XCB_WINDOW_NONE;
        trackActiveWindow();
        m_lastFullScreen = isFullScreen(m_tracked);
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection.get()), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &X11FullScreenWatch::readEvents);
        // Events read along with the replies above wait in xcb's queue, not on the socket.
        readEvents();
        return;
    }
    dropNotifier();
    selectPropertyChanges(m_root, false);
    if (m_tracked != XCB_WINDOW_NONE && m_tracked != m_root)
        selectPropertyChanges(m_tracked, false);
    m_tracked = XCB_WINDOW_NONE;
    xcb_flush(m_connection.get());
    // Drop what arrived meanwhile.
    while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection.get())}) {
    }
}

void X11FullScreenWatch::dropNotifier()
{
    // Possibly from inside its own signal: gone once the event loop is back.
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
}

void X11FullScreenWatch::readEvents()
{
    xcb_connection_t *c = m_connection.get();
    // The replies read on the way may bring events along into xcb's queue, where the socket
    // no longer tells of them: go round until the queue is empty.
    for (;;) {
        bool look = false;
        while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY) {
                // Unmapped or gone: no longer in front, whatever its properties say.
                const xcb_window_t window = type == XCB_UNMAP_NOTIFY
                                                ? reinterpret_cast<const xcb_unmap_notify_event_t *>(event.get())->window
                                                : reinterpret_cast<const xcb_destroy_notify_event_t *>(event.get())->window;
                if (window == m_tracked) {
                    m_tracked = XCB_WINDOW_NONE;
                    look = true;
                }
                continue;
            }
            if (type != XCB_PROPERTY_NOTIFY)
                continue;   // errors for windows gone meanwhile, among others
            const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
            if (notify->window == m_root && notify->atom == m_activeAtom) {
                trackActiveWindow();
                look = true;
            } else if (notify->window == m_tracked && notify->atom == m_stateAtom) {
                look = true;
            }
        }
        if (xcb_connection_has_error(c)) {
            // The X server went away: nothing more to hear.
            dropNotifier();
            return;
        }
        if (!look)
            return;
        const bool now = isFullScreen(m_tracked);
        if (now != m_lastFullScreen) {
            m_lastFullScreen = now;
            Q_EMIT changed();
        }
    }
}
