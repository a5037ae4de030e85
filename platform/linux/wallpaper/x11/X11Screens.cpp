// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/x11/X11Screens.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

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
    const QByteArray name = display.toLocal8Bit();
    int screenNumber = 0;
    Connection c(xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber));
    if (!c || xcb_connection_has_error(c.get()))
        return nullptr;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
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
        Reply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
            c.get(), xcb_randr_get_output_info(c.get(), outputs[i], resources->config_timestamp), nullptr));
        if (!info || info->connection != XCB_RANDR_CONNECTION_CONNECTED || info->crtc == XCB_NONE)
            continue;
        names << QString::fromUtf8(reinterpret_cast<const char *>(xcb_randr_get_output_info_name(info.get())),
                                   xcb_randr_get_output_info_name_length(info.get()));
    }
    return names;
}

int X11WorkspaceCount(const QString &display)
{
    xcb_window_t root = XCB_NONE;
    const Connection c = connect(display, &root);
    if (!c)
        return 0;
    const char *name = "_NET_NUMBER_OF_DESKTOPS";
    Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c.get(), xcb_intern_atom(c.get(), 1, uint16_t(strlen(name)), name), nullptr));
    if (!atom || atom->atom == XCB_NONE)
        return 0;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c.get(), xcb_get_property(c.get(), 0, root, atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4)
        return 0;
    return int(*static_cast<const uint32_t *>(xcb_get_property_value(reply.get())));
}

bool X11DisplayReachable(const QString &display)
{
    xcb_window_t root = XCB_NONE;
    return bool(connect(display, &root));
}
