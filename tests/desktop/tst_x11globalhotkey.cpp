// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 global key in the test desktop (scripts/test-desktop runs it, on Qt's xcb platform):
// the real grab on the root window, keys typed by xdotool through the XTEST extension, with the
// lock keys on and off, and a key another X client grabbed first.

#include "platform/linux/X11GlobalHotkey.h"
#include "platform/linux/X11KeyTable.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// xdotool's key names, one argument each; "keydown"/"keyup" as the first word hold a key.
bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

bool type(const QString &keys)
{
    return xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

// Another X client, on a connection of its own, holding a key the way another program would.
class OtherClient {
public:
    OtherClient() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(m_connection); }
    OtherClient(const OtherClient &) = delete;
    OtherClient &operator=(const OtherClient &) = delete;

    bool usable() const { return !xcb_connection_has_error(m_connection); }

    // True when the server let this client have the key (with exactly those modifiers).
    bool grab(const QString &key)
    {
        const std::optional<X11Key> x11Key = x11KeyFor(key);
        const xcb_keycode_t keycode = keycodeOf(x11Key ? x11Key->keysym : 0);
        if (!keycode)
            return false;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_generic_error_t *error = xcb_request_check(
            m_connection, xcb_grab_key_checked(m_connection, 1, root, x11Key->modifiers, keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return !error;
    }

private:
    xcb_keycode_t keycodeOf(xcb_keysym_t keysym) const
    {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto *mapping = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count), nullptr);
        if (!mapping)
            return 0;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(mapping);
        xcb_keycode_t found = 0;
        for (int code = 0; code < count && !found; ++code)
            if (syms[code * mapping->keysyms_per_keycode] == keysym)
                found = static_cast<xcb_keycode_t>(setup->min_keycode + code);
        std::free(mapping);
        return found;
    }

    xcb_connection_t *m_connection;
};

} // namespace

class TestX11GlobalHotkey : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pressed_data();
    void pressed();
    void heldDownCountsOnce();
    void keyOfAnotherClientIsTaken();
    void changedKeyLetsGoOfTheOld();
    void endingLetsGo();
    void emptyAndUnknownKeys();
    void noGrabUnderXwayland();

private:
    std::unique_ptr<X11GlobalHotkey> m_hotkey;
};

void TestX11GlobalHotkey::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_hotkey = X11GlobalHotkey::forApplication();
    QVERIFY(m_hotkey);
    QVERIFY(m_hotkey->isSupported());
}

void TestX11GlobalHotkey::pressed_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    // Lock keys toggled on before the key is typed and off again after it.
    QTest::addColumn<QStringList>("locks");
    QTest::addColumn<bool>("activates");

    const QStringList none;
    QTest::newRow("Ctrl+Alt+N") << "Ctrl+Alt+N" << "ctrl+alt+n" << none << true;
    QTest::newRow("with Num Lock on") << "Ctrl+Alt+N" << "ctrl+alt+n" << QStringList{"Num_Lock"} << true;
    QTest::newRow("with Caps Lock on") << "Ctrl+Alt+N" << "ctrl+alt+n" << QStringList{"Caps_Lock"} << true;
    QTest::newRow("with both on") << "Ctrl+Alt+N" << "ctrl+alt+n" << QStringList{"Num_Lock", "Caps_Lock"} << true;
    QTest::newRow("a modifier short") << "Ctrl+Alt+N" << "ctrl+n" << none << false;
    QTest::newRow("a modifier more") << "Ctrl+Alt+N" << "ctrl+alt+shift+n" << none << false;
    QTest::newRow("another letter") << "Ctrl+Alt+N" << "ctrl+alt+m" << none << false;
    QTest::newRow("Super") << "Meta+F9" << "super+F9" << none << true;
    QTest::newRow("keypad digit, Num Lock on") << "Ctrl+Num+5" << "ctrl+KP_5" << QStringList{"Num_Lock"} << true;
    QTest::newRow("Pause alone") << "Pause" << "Pause" << none << true;
    QTest::newRow("arrow") << "Ctrl+Shift+Down" << "ctrl+shift+Down" << none << true;
}

void TestX11GlobalHotkey::pressed()
{
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QStringList, locks);
    QFETCH(bool, activates);

    QCOMPARE(m_hotkey->setKey(key), HotkeyResult::Registered);
    QSignalSpy spy(m_hotkey.get(), &GlobalHotkey::activated);
    for (const QString &lock : locks)
        QVERIFY(type(lock));
    const bool typedOk = type(typed);
    for (const QString &lock : locks)
        QVERIFY(type(lock));
    QVERIFY(typedOk);
    if (activates) {
        QTRY_COMPARE(spy.count(), 1);
    } else {
        QTest::qWait(300);
        QCOMPARE(spy.count(), 0);
    }
}

void TestX11GlobalHotkey::heldDownCountsOnce()
{
    QCOMPARE(m_hotkey->setKey(QStringLiteral("Ctrl+Alt+N")), HotkeyResult::Registered);
    QSignalSpy spy(m_hotkey.get(), &GlobalHotkey::activated);
    // Held past the server's auto-repeat delay (660 ms by default): it repeats the press.
    QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+n")}));
    QTest::qWait(1200);
    QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt+n")}));
    QTRY_COMPARE(spy.count(), 1);
    QTest::qWait(200);
    QCOMPARE(spy.count(), 1);
    // And the next press counts again.
    QVERIFY(type(QStringLiteral("ctrl+alt+n")));
    QTRY_COMPARE(spy.count(), 2);
}

void TestX11GlobalHotkey::keyOfAnotherClientIsTaken()
{
    m_hotkey->setKey({});
    OtherClient other;
    QVERIFY(other.usable());
    QVERIFY(other.grab(QStringLiteral("Ctrl+Alt+T")));
    QCOMPARE(m_hotkey->setKey(QStringLiteral("Ctrl+Alt+T")), HotkeyResult::Taken);
    // A key nobody holds still works on the same object afterwards.
    QCOMPARE(m_hotkey->setKey(QStringLiteral("Ctrl+Alt+N")), HotkeyResult::Registered);
    QSignalSpy spy(m_hotkey.get(), &GlobalHotkey::activated);
    QVERIFY(type(QStringLiteral("ctrl+alt+n")));
    QTRY_COMPARE(spy.count(), 1);
}

void TestX11GlobalHotkey::changedKeyLetsGoOfTheOld()
{
    QCOMPARE(m_hotkey->setKey(QStringLiteral("Ctrl+Alt+N")), HotkeyResult::Registered);
    QCOMPARE(m_hotkey->setKey(QStringLiteral("Ctrl+Alt+M")), HotkeyResult::Registered);
    QSignalSpy spy(m_hotkey.get(), &GlobalHotkey::activated);
    QVERIFY(type(QStringLiteral("ctrl+alt+n")));
    QTest::qWait(300);
    QCOMPARE(spy.count(), 0);
    OtherClient other;
    QVERIFY(other.grab(QStringLiteral("Ctrl+Alt+N")));
    QVERIFY(!other.grab(QStringLiteral("Ctrl+Alt+M")));
}

void TestX11GlobalHotkey::endingLetsGo()
{
    {
        auto hotkey = X11GlobalHotkey::forApplication();
        QCOMPARE(hotkey->setKey(QStringLiteral("Ctrl+Alt+F5")), HotkeyResult::Registered);
    }
    OtherClient other;
    QVERIFY(other.grab(QStringLiteral("Ctrl+Alt+F5")));
}

void TestX11GlobalHotkey::emptyAndUnknownKeys()
{
    QCOMPARE(m_hotkey->setKey(QStringLiteral("Ctrl+Alt+N")), HotkeyResult::Registered);
    QCOMPARE(m_hotkey->setKey(QString()), HotkeyResult::Cleared);
    OtherClient other;
    QVERIFY(other.grab(QStringLiteral("Ctrl+Alt+N")));
    QCOMPARE(m_hotkey->setKey(QStringLiteral("N")), HotkeyResult::Invalid);
    QCOMPARE(m_hotkey->setKey(QStringLiteral("Ctrl+Esc")), HotkeyResult::Invalid);
}

// Xwayland grants a grab but passes keys on only to a focused X window.
void TestX11GlobalHotkey::noGrabUnderXwayland()
{
    const QByteArray session = qgetenv("XDG_SESSION_TYPE");
    qputenv("XDG_SESSION_TYPE", "wayland");
    const bool made = X11GlobalHotkey::forApplication() != nullptr;
    qputenv("XDG_SESSION_TYPE", session);
    QVERIFY(!made);
    QVERIFY(X11GlobalHotkey::forApplication());
}

QTEST_MAIN(TestX11GlobalHotkey)
#include "tst_x11globalhotkey.moc"
