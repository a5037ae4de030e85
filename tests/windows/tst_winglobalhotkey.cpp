// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows global key: RegisterHotKey through the program's own class, the key typed as the
// system's input (SendInput) reaching it as WM_HOTKEY, and a key another program registered
// first. A second copy of this test, started with --hold KEY, is that other program.

#include "platform/windows/RegisteredHotkey.h"
#include "platform/windows/VirtualKeyTable.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <cstdio>
#include <vector>

namespace {

// Child mode: registers KEY for its own thread, says "held" and keeps it until its standard
// input closes. 0 when it held the key, 1 when the system refused it.
int holdKey(const QString &key)
{
    const std::optional<VirtualKey> virtualKey = virtualKeyFor(key);
    if (!virtualKey || !::RegisterHotKey(nullptr, 1, virtualKey->modifiers, virtualKey->vk))
        return 1;
    std::printf("held\n");
    std::fflush(stdout);
    char buffer[16];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    ::UnregisterHotKey(nullptr, 1);
    return 0;
}

class OtherProgram {
public:
    explicit OtherProgram(const QString &key)
    {
        m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), key});
    }
    ~OtherProgram()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    bool holds()
    {
        while (!m_process.canReadLine() && m_process.state() != QProcess::NotRunning)
            if (!m_process.waitForReadyRead(10000))
                return false;
        return m_process.readLine().trimmed() == "held";
    }

private:
    QProcess m_process;
};

INPUT keyInput(WORD vk, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// Presses the keys in order, holding each, repeats the last one's press `repeats` more times
// (as a held key does), then lets go of all in reverse.
bool typeKeys(const std::vector<WORD> &keys, int repeats = 0)
{
    std::vector<INPUT> inputs;
    for (const WORD vk : keys)
        inputs.push_back(keyInput(vk, false));
    for (int i = 0; i < repeats; ++i)
        inputs.push_back(keyInput(keys.back(), false));
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        inputs.push_back(keyInput(*it, true));
    return ::SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

} // namespace

Q_DECLARE_METATYPE(std::vector<WORD>)

class TstWinGlobalHotkey : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pressed_data();
    void pressed();
    void heldDownCountsOnce();
    void keyOfAnotherProgramIsTaken();
    void changedKeyLetsGoOfTheOld();
    void endingLetsGo();
    void emptyAndUnknownKeys();
};

void TstWinGlobalHotkey::pressed_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<std::vector<WORD>>("typed");
    QTest::addColumn<bool>("activates");

    QTest::newRow("Ctrl+Alt+N") << "Ctrl+Alt+N" << std::vector<WORD>{VK_CONTROL, VK_MENU, 'N'} << true;
    QTest::newRow("a modifier short") << "Ctrl+Alt+N" << std::vector<WORD>{VK_CONTROL, 'N'} << false;
    QTest::newRow("a modifier more") << "Ctrl+Alt+N" << std::vector<WORD>{VK_CONTROL, VK_MENU, VK_SHIFT, 'N'} << false;
    QTest::newRow("another letter") << "Ctrl+Alt+N" << std::vector<WORD>{VK_CONTROL, VK_MENU, 'M'} << false;
    QTest::newRow("F9 alone") << "F9" << std::vector<WORD>{VK_F9} << true;
    QTest::newRow("keypad digit") << "Ctrl+Num+5" << std::vector<WORD>{VK_CONTROL, VK_NUMPAD5} << true;
    QTest::newRow("Ctrl+Shift+Down") << "Ctrl+Shift+Down" << std::vector<WORD>{VK_CONTROL, VK_SHIFT, VK_DOWN} << true;
}

void TstWinGlobalHotkey::pressed()
{
    QFETCH(QString, key);
    QFETCH(std::vector<WORD>, typed);
    QFETCH(bool, activates);

    RegisteredHotkey hotkey;
    QVERIFY(hotkey.isSupported());
    QCOMPARE(hotkey.setKey(key), HotkeyResult::Registered);
    QSignalSpy spy(&hotkey, &GlobalHotkey::activated);
    QVERIFY(typeKeys(typed));
    if (activates) {
        QTRY_COMPARE(spy.count(), 1);
    } else {
        QTest::qWait(300);
        QCOMPARE(spy.count(), 0);
    }
}

void TstWinGlobalHotkey::heldDownCountsOnce()
{
    // Windows sends no WM_HOTKEY for the repeats of a key registered with MOD_NOREPEAT; Wine 8
    // takes the flag but sends one for every repeat.
    const bool underWine = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    RegisteredHotkey hotkey;
    QCOMPARE(hotkey.setKey(QStringLiteral("Ctrl+Alt+N")), HotkeyResult::Registered);
    QSignalSpy spy(&hotkey, &GlobalHotkey::activated);
    QVERIFY(typeKeys({VK_CONTROL, VK_MENU, 'N'}, 5));
    QTRY_VERIFY(spy.count() >= 1);
    QTest::qWait(300);
    if (underWine)
        QEXPECT_FAIL("", "Wine 8 ignores MOD_NOREPEAT", Continue);
    QCOMPARE(spy.count(), 1);
}

void TstWinGlobalHotkey::keyOfAnotherProgramIsTaken()
{
    OtherProgram other(QStringLiteral("Ctrl+Alt+T"));
    QVERIFY(other.holds());
    RegisteredHotkey hotkey;
    QCOMPARE(hotkey.setKey(QStringLiteral("Ctrl+Alt+T")), HotkeyResult::Taken);
    // A key nobody holds still works on the same object afterwards.
    QCOMPARE(hotkey.setKey(QStringLiteral("Ctrl+Alt+N")), HotkeyResult::Registered);
    QSignalSpy spy(&hotkey, &GlobalHotkey::activated);
    QVERIFY(typeKeys({VK_CONTROL, VK_MENU, 'N'}));
    QTRY_COMPARE(spy.count(), 1);
}

void TstWinGlobalHotkey::changedKeyLetsGoOfTheOld()
{
    RegisteredHotkey hotkey;
    QCOMPARE(hotkey.setKey(QStringLiteral("Ctrl+Alt+N")), HotkeyResult::Registered);
    QCOMPARE(hotkey.setKey(QStringLiteral("Ctrl+Alt+M")), HotkeyResult::Registered);
    QSignalSpy spy(&hotkey, &GlobalHotkey::activated);
    QVERIFY(typeKeys({VK_CONTROL, VK_MENU, 'N'}));
    QTest::qWait(300);
    QCOMPARE(spy.count(), 0);
    OtherProgram takesTheOld(QStringLiteral("Ctrl+Alt+N"));
    QVERIFY(takesTheOld.holds());
    OtherProgram triesTheNew(QStringLiteral("Ctrl+Alt+M"));
    QVERIFY(!triesTheNew.holds());
}

void TstWinGlobalHotkey::endingLetsGo()
{
    {
        RegisteredHotkey hotkey;
        QCOMPARE(hotkey.setKey(QStringLiteral("Ctrl+Alt+F5")), HotkeyResult::Registered);
    }
    OtherProgram other(QStringLiteral("Ctrl+Alt+F5"));
    QVERIFY(other.holds());
}

void TstWinGlobalHotkey::emptyAndUnknownKeys()
{
    RegisteredHotkey hotkey;
    QCOMPARE(hotkey.setKey(QStringLiteral("Ctrl+Alt+N")), HotkeyResult::Registered);
    QCOMPARE(hotkey.setKey(QString()), HotkeyResult::Cleared);
    {
        OtherProgram other(QStringLiteral("Ctrl+Alt+N"));
        QVERIFY(other.holds());
    }
    QCOMPARE(hotkey.setKey(QStringLiteral("N")), HotkeyResult::Invalid);
    QCOMPARE(hotkey.setKey(QStringLiteral("Ctrl+Esc")), HotkeyResult::Invalid);
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("--hold"))
        return holdKey(app.arguments().value(2));
    TstWinGlobalHotkey test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_winglobalhotkey.moc"
