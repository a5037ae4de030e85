// SPDX-License-Identifier: GPL-3.0-or-later
// Another X client that holds a key on the root window, the way another program's global key
// would: grabs the key its argument names (QKeySequence's portable text), prints "held" once
// the server granted it, and keeps it until it is ended.
//
// Usage: e2e_key_holder KEY

#include "platform/linux/X11KeyTable.h"

#include <QString>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Disconnect {
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};

xcb_keycode_t keycodeOf(xcb_connection_t *connection, xcb_keysym_t keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
        xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count),
                                       nullptr),
        &std::free);
    if (!mapping)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    for (int code = 0; code < count; ++code)
        if (syms[code * mapping->keysyms_per_keycode] == keysym)
            return static_cast<xcb_keycode_t>(setup->min_keycode + code);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: e2e_key_holder KEY\n");
        return 2;
    }
    const std::optional<X11Key> key = x11KeyFor(QString::fromUtf8(argv[1]));
    std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
    if (!key || xcb_connection_has_error(connection.get()))
        return 1;
    const xcb_keycode_t keycode = keycodeOf(connection.get(), key->keysym);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    xcb_generic_error_t *error = xcb_request_check(
        connection.get(), xcb_grab_key_checked(connection.get(), 1, root, key->modifiers, keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    if (!keycode || error) {
        std::free(error);
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    // Until it is ended (or the server goes): the grab lasts as long as the connection.
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection.get()))
        std::free(event);
    return 0;
}
