// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/X11GlobalHotkey.h"

#include "platform/linux/X11KeyTable.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>

// Turns a key text into passive grabs on the X server and key events into activated(). setKey()
// drops the old grabs, finds the keycodes and the lock-key states, and lets grabAll() request
// every combination. From then on nativeEventFilter() compares incoming events with m_grabs,
// m_modifiers and m_relevant, which therefore have to describe the same key. m_down and
// m_releasedAt carry the state of the held key from one event to the next, and ungrabAll() resets
// them along with the grabs.
Q_LOGGING_CATEGORY(lcHotkey, "lumiva.wallpaper.hotkey", QtWarningMsg)

namespace {

// xcb replies and errors are allocated with malloc and belong to the caller, so they are released
// with free, not delete.
struct FreeDeleter {
    void operator()(void *p) const noexcept { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

constexpr std::uint8_t kBadAccess = 10;
constexpr std::uint16_t kCoreModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1
                                         | XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

std::vector<xcb_window_t> rootWindows(xcb_connection_t *connection)
{
    std::vector<xcb_window_t> roots;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
        roots.push_back(it.data->root);
    return roots;
}

} // namespace

X11GlobalHotkey::X11GlobalHotkey(xcb_connection_t *connection, QObject *parent)
    : GlobalHotkey(parent)
    , m_connection(connection)
{
    // Needs an existing QCoreApplication; the instance is used without a check.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalHotkey::~X11GlobalHotkey()
{
    ungrabAll();
    // The application object may already be gone when this one is destroyed.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

std::unique_ptr<X11GlobalHotkey> X11GlobalHotkey::forApplication()
{
    // Xwayland passes keys on only to the X client whose window has the focus: a grab there
    // would be granted yet hardly ever fire.
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland"))
        return nullptr;
    // Null on any Qt platform other than xcb, where there is no X connection to grab through.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    return std::make_unique<X11GlobalHotkey>(x11->connection());
}

std::vector<xcb_keycode_t> X11GlobalHotkey::keycodesFor(xcb_keysym_t keysym) const
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    // Both ends count: keycodes 8 to 255 make 248 entries.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count), nullptr));
    std::vector<xcb_keycode_t> keycodes;
    // Without a reply the list stays empty, which setKey() reports as Invalid.
    if (!mapping)
        return keycodes;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKeycode = mapping->keysyms_per_keycode;
    // The first group's plain and shifted keysyms: a keypad digit sits in the shifted column.
    const int columns = std::min(perKeycode, 2);
    // The table is flat, perKeycode entries for each keycode. With min_keycode 8 and 4 keysyms per
    // keycode, code 2 looks at entries 8 and 9 and stands for keycode 10.
    for (int code = 0; code < count; ++code)
        for (int column = 0; column < columns; ++column)
            if (syms[code * perKeycode + column] == keysym) {
                keycodes.push_back(static_cast<xcb_keycode_t>(setup->min_keycode + code));
                // One hit is enough: a keycode with the keysym in both columns must not be listed,
                // and later grabbed, twice.
                break;
            }
    return keycodes;
}

std::uint16_t X11GlobalHotkey::modifierOf(xcb_keysym_t lockKeysym) const
{
    const std::vector<xcb_keycode_t> lockCodes = keycodesFor(lockKeysym);
    Reply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!mapping || lockCodes.empty())
        return 0;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    // The mapping has eight rows of perModifier keycodes, in the bit order of the state mask:
    // Shift, Lock, Control, Mod1 to Mod5. A Num Lock keycode found in row 4 gives 1 << 4 = 16,
    // which is Mod2.
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            // Keycode 0 marks an unused slot in a row.
            if (code && std::find(lockCodes.begin(), lockCodes.end(), code) != lockCodes.end())
                return static_cast<std::uint16_t>(1u << modifier);
        }
    return 0;
}

std::vector<std::uint16_t> X11GlobalHotkey::lockStates() const
{
    std::vector<std::uint16_t> locks{XCB_MOD_MASK_LOCK};
    // Caps Lock has a fixed bit, but Num Lock and Scroll Lock sit on whichever modifier the
    // keyboard mapping gives them. A bit already in the list is skipped, as it would only double
    // the states.
    for (const xcb_keysym_t keysym : {XK_Num_Lock, XK_Scroll_Lock})
        if (const std::uint16_t bit = modifierOf(keysym);
            bit && bit != XCB_MOD_MASK_LOCK && std::find(locks.begin(), locks.end(), bit) == locks.end())
            locks.push_back(bit);
    // Every combination of them, none on included.
    std::vector<std::uint16_t> states{0};
    // Each lock doubles the list by adding its bit to every state known so far. With Caps Lock 2
    // and Num Lock 16, {0} becomes {0, 2} and then {0, 2, 16, 18}.
    for (const std::uint16_t lock : locks) {
        // Taken before the inner loop, since push_back makes the list grow while it runs.
        const std::size_t known = states.size();
        for (std::size_t i = 0; i < known; ++i)
            states.push_back(states[i] | lock);
    }
    return states;
}

HotkeyResult X11GlobalHotkey::setKey(const QString &key)
{
    // Comes first, so the old key is given up even when the new text is empty, invalid or taken.
    ungrabAll();
    if (key.trimmed().isEmpty())
        return HotkeyResult::Cleared;
    const std::optional<X11Key> x11Key = x11KeyFor(key);
    if (!x11Key)
        return HotkeyResult::Invalid;
    const std::vector<xcb_keycode_t> keycodes = keycodesFor(x11Key->keysym);
    if (keycodes.empty()) {
        qCDebug(lcHotkey) << "no key on this keyboard gives" << key;
        return HotkeyResult::Invalid;
    }

    const std::vector<std::uint16_t> locks = lockStates();
    std::uint16_t lockBits = 0;
    for (const std::uint16_t state : locks)
        lockBits |= state;
    m_modifiers = x11Key->modifiers;
    // With Caps Lock 2 and Num Lock 16, the core modifiers 253 shrink to 237. Ctrl+Alt with Num
    // Lock on arrives as 28, and 28 & 237 = 12 is again plain Ctrl+Alt.
    m_relevant = kCoreModifiers & ~lockBits;

    return grabAll(keycodes, locks, key);
}

HotkeyResult X11GlobalHotkey::grabAll(const std::vector<xcb_keycode_t> &keycodes,
                                      const std::vector<std::uint16_t> &locks, const QString &key)
{
    // Sent together, checked afterwards: one round trip for all of them.
    std::vector<xcb_void_cookie_t> cookies;
    for (const xcb_window_t root : rootWindows(m_connection))
        for (const xcb_keycode_t keycode : keycodes)
            for (const std::uint16_t lock : locks) {
                // X matches a grab on the exact modifier state, so each lock state needs a grab of
                // its own. One root, one keycode and four lock states make four grabs.
                const std::uint16_t modifiers = m_modifiers | lock;
                cookies.push_back(xcb_grab_key_checked(m_connection, 1, root, modifiers, keycode,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
                // Recorded before the outcome is known, so that ungrabAll() can take back a set
                // that was granted only in part.
                m_grabs.push_back({root, keycode, modifiers});
            }
    bool taken = false;
    bool failed = false;
    // Every cookie is checked even after an error, so that no error is left over to turn up later
    // among the events Qt reads.
    for (const xcb_void_cookie_t cookie : cookies)
        if (Reply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie)); error)
            (error->error_code == kBadAccess ? taken : failed) = true;
    if (!taken && !failed)
        return HotkeyResult::Registered;
    // Only this client's grabs go; another client's stay as they are.
    ungrabAll();
    qCDebug(lcHotkey) << "could not grab" << key << (taken ? "(another client holds it)" : "");
    // Taken wins when both kinds of error occurred.
    return taken ? HotkeyResult::Taken : HotkeyResult::Invalid;
}

void X11GlobalHotkey::ungrabAll()
{
    for (const Grab &grab : m_grabs)
        xcb_ungrab_key(m_connection, grab.keycode, grab.root, grab.modifiers);
    // Ungrab requests have no reply to wait for, so without the flush they could sit in the output
    // buffer and the key would stay grabbed.
    if (!m_grabs.empty())
        xcb_flush(m_connection);
    m_grabs.clear();
    // The release of a key held right now may not arrive any more; a leftover m_down would make
    // the next key's first press look like a repeat.
    m_down = false;
    m_releasedAt = 0;
}

bool X11GlobalHotkey::isOurs(xcb_window_t root, xcb_keycode_t keycode, std::uint16_t state) const
{
    // An extra modifier fails as surely as a missing one: Ctrl+Shift does not match a key set as
    // Ctrl. Lock bits and mouse buttons are masked out beforehand.
    if ((state & m_relevant) != m_modifiers)
        return false;
    return std::any_of(m_grabs.begin(), m_grabs.end(),
                       [&](const Grab &grab) { return grab.root == root && grab.keycode == keycode; });
}

bool X11GlobalHotkey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (m_grabs.empty() || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks events sent by another client through SendEvent.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Press and release events share one layout.
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
    // The release may come with other modifiers already let go: match the key alone.
    if (type == XCB_KEY_RELEASE) {
        const bool ours = m_down && std::any_of(m_grabs.begin(), m_grabs.end(), [&](const Grab &grab) {
            return grab.root == key->root && grab.keycode == key->detail;
        });
        if (ours) {
            m_down = false;
            m_releasedAt = key->time;
        }
        // A release reported on some other window still ends the held state, but goes on to Qt.
        return ours && key->event == key->root;
    }
    if (key->event != key->root || !isOurs(key->root, key->detail, key->state))
        return false;
    // A press at 100 fires. Auto-repeat then sends a release and a press both stamped 600, which
    // is a repeat; a release at 700 followed by a press at 900 fires again.
    const bool repeat = m_down || (m_releasedAt != 0 && key->time == m_releasedAt);
    m_down = true;
    if (!repeat)
        Q_EMIT activated();
    // Repeats are swallowed too, so Qt never handles them as ordinary key presses.
    return true;
}
