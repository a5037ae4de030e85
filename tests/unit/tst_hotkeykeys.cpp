// SPDX-License-Identifier: GPL-3.0-or-later
// A global key's text to what the platform holds: the X keysym and modifier mask on Linux, the
// virtual key and MOD_* flags on Windows. Each row carries both; the expected numbers are the
// X protocol's and Win32's own, written out here rather than taken from their headers.

#include <QtTest>

#ifdef Q_OS_WIN
#include "platform/windows/VirtualKeyTable.h"
#else
#include "platform/linux/X11KeyTable.h"
#endif

namespace {

// X core modifier masks.
constexpr unsigned XShift = 0x01, XControl = 0x04, XMod1 = 0x08, XMod4 = 0x40;
// RegisterHotKey's flags.
constexpr unsigned WinAlt = 0x1, WinControl = 0x2, WinShift = 0x4, WinKey = 0x8;

} // namespace

// Qt Test runs heldKeys and refusedKeys once per row of the _data slot of the same name. An
// accepted text must give exactly the row's key and modifier numbers; a refused one must give an
// empty optional. The lookup, virtualKeyFor or x11KeyFor, is picked at compile time, so a build
// compares just its own platform's two columns, and a wrong number in the other pair shows up only
// in a build for that platform.
class TestHotkeyKeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void heldKeys_data();
    void heldKeys();
    void refusedKeys_data();
    void refusedKeys();
};

void TestHotkeyKeys::heldKeys_data()
{
    // Each row streams its values in this column order and with these exact types. The numbers
    // carry a u suffix because Qt Test rejects an int streamed into an unsigned column.
    QTest::addColumn<QString>("text");
    QTest::addColumn<unsigned>("keysym");
    QTest::addColumn<unsigned>("xModifiers");
    QTest::addColumn<unsigned>("vk");
    QTest::addColumn<unsigned>("winModifiers");

    // Letters grab the unshifted keysym; Shift is a modifier of the key.
    QTest::newRow("Ctrl+Alt+N") << "Ctrl+Alt+N" << 0x6eu << (XControl | XMod1) << 0x4eu << (WinControl | WinAlt);
    QTest::newRow("lower case") << "ctrl+alt+n" << 0x6eu << (XControl | XMod1) << 0x4eu << (WinControl | WinAlt);
    QTest::newRow("spaces around") << " Ctrl+Alt+N " << 0x6eu << (XControl | XMod1) << 0x4eu << (WinControl | WinAlt);
    // Shift shows up in the masks alone: 0x04 | 0x01 = 0x05 for X, 0x2 | 0x4 = 0x6 for Windows.
    // The keysym stays 0x61, the small a.
    QTest::newRow("Ctrl+Shift+A") << "Ctrl+Shift+A" << 0x61u << (XControl | XShift) << 0x41u << (WinControl | WinShift);
    QTest::newRow("Meta+Z") << "Meta+Z" << 0x7au << XMod4 << 0x5au << WinKey;
    QTest::newRow("Alt+7") << "Alt+7" << 0x37u << XMod1 << 0x37u << WinAlt;
    QTest::newRow("Ctrl+0") << "Ctrl+0" << 0x30u << XControl << 0x30u << WinControl;
    // Function keys are held without a modifier, so both masks are 0. The numbers run on from F1:
    // F24 is 0xffbe + 23 = 0xffd5 as a keysym and 0x70 + 23 = 0x87 as a virtual key.
    QTest::newRow("F1 alone") << "F1" << 0xffbeu << 0u << 0x70u << 0u;
    QTest::newRow("Shift+F12") << "Shift+F12" << 0xffc9u << XShift << 0x7bu << WinShift;
    QTest::newRow("Ctrl+F24") << "Ctrl+F24" << 0xffd5u << XControl << 0x87u << WinControl;
    QTest::newRow("Ctrl+Alt+Left") << "Ctrl+Alt+Left" << 0xff51u << (XControl | XMod1) << 0x25u << (WinControl | WinAlt);
    QTest::newRow("Ctrl+Alt+Up") << "Ctrl+Alt+Up" << 0xff52u << (XControl | XMod1) << 0x26u << (WinControl | WinAlt);
    QTest::newRow("Ctrl+Alt+Right") << "Ctrl+Alt+Right" << 0xff53u << (XControl | XMod1) << 0x27u << (WinControl | WinAlt);
    QTest::newRow("Ctrl+Alt+Down") << "Ctrl+Alt+Down" << 0xff54u << (XControl | XMod1) << 0x28u << (WinControl | WinAlt);
    // The arrows run in the same order on both platforms, but these four keys do not: X has PgUp,
    // PgDown, End at 0xff55 to 0xff57 and Home at 0xff50, Windows has PgUp, PgDown, End, Home at
    // 0x21 to 0x24. No single offset converts one set into the other.
    QTest::newRow("Ctrl+Home") << "Ctrl+Home" << 0xff50u << XControl << 0x24u << WinControl;
    QTest::newRow("Ctrl+End") << "Ctrl+End" << 0xff57u << XControl << 0x23u << WinControl;
    QTest::newRow("Ctrl+PgUp") << "Ctrl+PgUp" << 0xff55u << XControl << 0x21u << WinControl;
    QTest::newRow("Ctrl+PgDown") << "Ctrl+PgDown" << 0xff56u << XControl << 0x22u << WinControl;
    QTest::newRow("Ctrl+Ins") << "Ctrl+Ins" << 0xff63u << XControl << 0x2du << WinControl;
    QTest::newRow("Ctrl+Del") << "Ctrl+Del" << 0xffffu << XControl << 0x2eu << WinControl;
    QTest::newRow("Ctrl+Alt+Space") << "Ctrl+Alt+Space" << 0x20u << (XControl | XMod1) << 0x20u << (WinControl | WinAlt);
    QTest::newRow("Pause alone") << "Pause" << 0xff13u << 0u << 0x13u << 0u;
    QTest::newRow("Print alone") << "Print" << 0xff61u << 0u << 0x2cu << 0u;
    // Keypad digits are keys of their own: Ctrl+0 above expects 0x30 on both platforms, this row
    // 0xffb0 and 0x60.
    QTest::newRow("Ctrl+Num+0") << "Ctrl+Num+0" << 0xffb0u << XControl << 0x60u << WinControl;
    QTest::newRow("Ctrl+Num+9") << "Ctrl+Num+9" << 0xffb9u << XControl << 0x69u << WinControl;
    QTest::newRow("Alt+Num+*") << "Alt+Num+*" << 0xffaau << XMod1 << 0x6au << WinAlt;
    // The last plus is the key and the one before it the separator, so cutting the text at every
    // plus would lose the key.
    QTest::newRow("Ctrl+Num++") << "Ctrl+Num++" << 0xffabu << XControl << 0x6bu << WinControl;
    QTest::newRow("Ctrl+Num+-") << "Ctrl+Num+-" << 0xffadu << XControl << 0x6du << WinControl;
    QTest::newRow("Ctrl+Num+.") << "Ctrl+Num+." << 0xffaeu << XControl << 0x6eu << WinControl;
    QTest::newRow("Ctrl+Num+/") << "Ctrl+Num+/" << 0xffafu << XControl << 0x6fu << WinControl;
    QTest::newRow("all four") << "Ctrl+Alt+Shift+Meta+K" << 0x6bu << (XControl | XMod1 | XShift | XMod4) << 0x4bu
                              << (WinControl | WinAlt | WinShift | WinKey);
}

void TestHotkeyKeys::heldKeys()
{
    QFETCH(QString, text);
#ifdef Q_OS_WIN
    QFETCH(unsigned, vk);
    QFETCH(unsigned, winModifiers);
    const std::optional<VirtualKey> key = virtualKeyFor(text);
    // A failed QVERIFY returns from the test, so the lines below never dereference an empty
    // optional.
    QVERIFY(key);
    QCOMPARE(key->vk, vk);
    QCOMPARE(key->modifiers, winModifiers);
#else
    QFETCH(unsigned, keysym);
    QFETCH(unsigned, xModifiers);
    const std::optional<X11Key> key = x11KeyFor(text);
    QVERIFY(key);
    QCOMPARE(unsigned(key->keysym), keysym);
    QCOMPARE(unsigned(key->modifiers), xModifiers);
#endif
}

void TestHotkeyKeys::refusedKeys_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("not a key") << "garbage";
    // A trailing plus counts as a key only after "Num+"; here it is a separator with nothing
    // behind it.
    QTest::newRow("modifier only") << "Ctrl+";
    QTest::newRow("two combinations") << "Ctrl+Alt+N, Ctrl+B";
    // Keys that would swallow typing in every program.
    QTest::newRow("bare letter") << "N";
    // Shift does not count as enough of a modifier for a letter, although Shift+F12 is held.
    QTest::newRow("Shift+letter") << "Shift+N";
    QTest::newRow("bare digit") << "5";
    QTest::newRow("bare space") << "Space";
    QTest::newRow("bare arrow") << "Left";
    QTest::newRow("bare Delete") << "Del";
    QTest::newRow("bare keypad digit") << "Num+5";
    // Keys outside the table.
    QTest::newRow("Escape") << "Ctrl+Esc";
    QTest::newRow("Tab") << "Ctrl+Tab";
    QTest::newRow("Return") << "Ctrl+Return";
    QTest::newRow("punctuation") << "Ctrl+Alt+!";
    // One past F24, the last function key held above; the modifier is there, so the key itself
    // must be the reason for refusal.
    QTest::newRow("F25") << "Ctrl+F25";
    // Ctrl+Left is no keypad key: after "Num+" only digits and the operators listed above are
    // expected to work.
    QTest::newRow("keypad arrow") << "Ctrl+Num+Left";
    QTest::newRow("keypad letter") << "Ctrl+Num+A";
}

void TestHotkeyKeys::refusedKeys()
{
    QFETCH(QString, text);
#ifdef Q_OS_WIN
    QVERIFY(!virtualKeyFor(text));
#else
    QVERIFY(!x11KeyFor(text));
#endif
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestHotkeyKeys)
#include "tst_hotkeykeys.moc"
