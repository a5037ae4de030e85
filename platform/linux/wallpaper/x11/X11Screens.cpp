// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/x11/X11Screens.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Asks an X server about its outputs, monitors and workspaces through xcb. Each public function
// opens its own connection with connect(), sends its requests on that screen's root window, waits
// for the replies and disconnects when the Connection leaves scope, so calls share no state.
// Replies are heap blocks owned by Reply, which frees them with free(). A failed connection or a
// missing reply becomes an empty list, 0 or false, without telling the causes apart. X11Monitors
// asks randrMonitors first and turns to crtcMonitors only when that gives nothing.
struct FreeDeleter {
    void operator()(void *p) const noexcept { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

struct Disconnect {
    void operator()(xcb_connection_t *c) const noexcept { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// The connection and the root of its default screen; a null connection on failure.
Connection connect(const QString &display, xcb_window_t *root)
{
    // Held in a local because xcb_connect reads the bytes through a bare pointer; an empty name
    // must become null to select $DISPLAY.
    const QByteArray name = display.toLocal8Bit();
    int screenNumber = 0;
    Connection c(xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber));
    // xcb_connect reports failure through an error state on a connection object, not through null.
    // That object needs xcb_disconnect too, which the early return does through c.
    if (!c || xcb_connection_has_error(c.get()))
        return nullptr;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
    // The screen number comes from the display name: ":0.1" gives 1, so the loop steps once, to
    // the second root. The rem test stops it at the end of the list.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return nullptr;
    *root = it.data->root;
    return c;
}

} // namespace

QStringList X11ConnectedOutputs(const QString &display)
{
    xcb_window_t root = XCB_NONE;
    const Connection c = connect(display, &root);
    if (!c)
        return {};
    Reply<xcb_randr_get_screen_resources_current_reply_t> resources(xcb_randr_get_screen_resources_current_reply(
        c.get(), xcb_randr_get_screen_resources_current(c.get(), root), nullptr));
    if (!resources)
        return {};
    const xcb_randr_output_t *outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // One round trip per output. The null error argument drops the error details, so a failed
        // request shows only as a null reply and that output is skipped.
        Reply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
            c.get(), xcb_randr_get_output_info(c.get(), outputs[i], resources->config_timestamp), nullptr));
        // An output can be connected yet switched off; it then has no CRTC and is left out.
        if (!info || info->connection != XCB_RANDR_CONNECTION_CONNECTED || info->crtc == XCB_NONE)
            continue;
        // The name in the reply has no terminating zero, so its length must be passed along.
        names << QString::fromUtf8(reinterpret_cast<const char *>(xcb_randr_get_output_info_name(info.get())),
                                   xcb_randr_get_output_info_name_length(info.get()));
    }
    return names;
}

namespace {

QString atomName(xcb_connection_t *c, xcb_atom_t atom)
{
    Reply<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!name)
        return {};
    return QString::fromUtf8(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()));
}

QList<Monitor> randrMonitors(xcb_connection_t *c, xcb_window_t root)
{
    // The 1 asks for active monitors only. A server older than RandR 1.5 rejects the request, and
    // the empty result sends X11Monitors to the CRTCs.
    Reply<xcb_randr_get_monitors_reply_t> reply(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr));
    if (!reply)
        return {};
    QList<Monitor> monitors;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t &info = *it.data;
        if (info.width == 0 || info.height == 0)
            continue;
        // A monitor of one output is known by the output's name, as the desktops name it.
        QString name = atomName(c, info.name);
        // A monitor joining several outputs keeps its atom name, as does one whose output query
        // fails.
        if (xcb_randr_monitor_info_outputs_length(it.data) == 1) {
            const xcb_randr_output_t output = *xcb_randr_monitor_info_outputs(it.data);
            Reply<xcb_randr_get_output_info_reply_t> out(xcb_randr_get_output_info_reply(
                c, xcb_randr_get_output_info(c, output, XCB_CURRENT_TIME), nullptr));
            if (out)
                name = QString::fromUtf8(reinterpret_cast<const char *>(xcb_randr_get_output_info_name(out.get())),
                                         xcb_randr_get_output_info_name_length(out.get()));
        }
        monitors << Monitor{name, QRect(info.x, info.y, info.width, info.height), info.primary != 0};
    }
    return monitors;
}

QList<Monitor> crtcMonitors(xcb_connection_t *c, xcb_window_t root)
{
    Reply<xcb_randr_get_screen_resources_current_reply_t> resources(xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, root), nullptr));
    if (!resources)
        return {};
    // May be null; the monitors are then still listed, with none marked primary.
    Reply<xcb_randr_get_output_primary_reply_t> primary(
        xcb_randr_get_output_primary_reply(c, xcb_randr_get_output_primary(c, root), nullptr));
    const xcb_randr_output_t *outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    QList<Monitor> monitors;
    // Goes by output, not by CRTC: two outputs mirroring one CRTC give two entries with the same
    // rectangle.
    for (int i = 0; i < count; ++i) {
        Reply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
            c, xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp), nullptr));
        if (!info || info->connection != XCB_RANDR_CONNECTION_CONNECTED || info->crtc == XCB_NONE)
            continue;
        Reply<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
            c, xcb_randr_get_crtc_info(c, info->crtc, resources->config_timestamp), nullptr));
        if (!crtc || crtc->width == 0 || crtc->height == 0)
            continue;
        monitors << Monitor{QString::fromUtf8(reinterpret_cast<const char *>(xcb_randr_get_output_info_name(info.get())),
                                              xcb_randr_get_output_info_name_length(info.get())),
                            QRect(crtc->x, crtc->y, crtc->width, crtc->height),
                            primary && primary->output == outputs[i]};
    }
    return monitors;
}

} // namespace

QList<Monitor> X11Monitors(const QString &display)
{
    xcb_window_t root = XCB_NONE;
    const Connection c = connect(display, &root);
    if (!c)
        return {};
    QList<Monitor> monitors = randrMonitors(c.get(), root);
    if (monitors.isEmpty())
        monitors = crtcMonitors(c.get(), root);
    return monitors;
}

int X11WorkspaceCount(const QString &display)
{
    xcb_window_t root = XCB_NONE;
    const Connection c = connect(display, &root);
    if (!c)
        return 0;
    const char *name = "_NET_NUMBER_OF_DESKTOPS";
    // The 1 means look up only: an atom nobody has created comes back as XCB_NONE instead of being
    // made.
    Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c.get(), xcb_intern_atom(c.get(), 1, uint16_t(strlen(name)), name), nullptr));
    if (!atom || atom->atom == XCB_NONE)
        return 0;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c.get(), xcb_get_property(c.get(), 0, root, atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    // The length asked for is one 32-bit unit, so a good value is exactly 4 bytes. An absent
    // property has format 0 and one of another type returns no value bytes; both end here as 0.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4)
        return 0;
    return int(*static_cast<const uint32_t *>(xcb_get_property_value(reply.get())));
}

bool X11DisplayReachable(const QString &display)
{
    xcb_window_t root = XCB_NONE;
    // The temporary connection closes at the end of this statement.
    return bool(connect(display, &root));
}
