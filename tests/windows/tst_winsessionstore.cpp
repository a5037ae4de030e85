// SPDX-License-Identifier: GPL-3.0-or-later
// The registry half of the settings: the Run value and the start counter, their types, and
// keys that are missing or closed to us. Each test works in keys of its own under
// HKEY_CURRENT_USER\Software\LumivaWallpaperTests.

#include "platform/windows/RegistrySessionStore.h"
#include "platform/windows/WinHandle.h"
#include "base/Errors.h"

#include <QtTest>

#include <sddl.h>

namespace {

// Exercises RegistrySessionStore against the real registry in both directions: values planted byte
// for byte with writeRaw are read through the store, and what the store writes is read back with
// readRaw, past the store's own conversions. Before each test or data row, init picks a fresh base
// path, and runKey and ownKey name two keys below it that do not exist until the store or a helper
// creates them. closeKey takes away all access to a key, so cleanup has to restore it before
// deleting the tree.
const QString kTestRoot = QStringLiteral("Software\\LumivaWallpaperTests");

// present is true only if the key opened and both queries succeeded; without it, type and data
// prove nothing.
struct RawValue {
    bool present = false;
    DWORD type = 0;
    QByteArray data;
};

// Asks for the size first, then for the bytes. They come back exactly as stored, with or without a
// terminating zero, which is what lets the tests compare it.
RawValue readRaw(const QString &keyPath, const QString &name)
{
    RawValue value;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, win::wide(keyPath), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return value;
    // Takes over the open key, so the returns below need no close of their own.
    const win::UniqueHKey owner(key);
    DWORD size = 0;
    if (::RegQueryValueExW(key, win::wide(name), nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return value;
    value.data.resize(size);
    value.present = ::RegQueryValueExW(key, win::wide(name), nullptr, &value.type,
                                       reinterpret_cast<BYTE *>(value.data.data()), &size) == ERROR_SUCCESS;
    return value;
}

// Really asks whether the key can be opened for reading: one that is there but denies access gives
// false too, and closeKey relies on that.
bool keyExists(const QString &keyPath)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, win::wide(keyPath), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

void writeRaw(const QString &keyPath, const QString &name, DWORD type, const QByteArray &data)
{
    HKEY key = nullptr;
    // Opens the key, or creates it along with any missing parents, so a test can plant a value
    // under a base path that does not exist yet.
    QCOMPARE(::RegCreateKeyExW(HKEY_CURRENT_USER, win::wide(keyPath), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                               &key, nullptr), LSTATUS(ERROR_SUCCESS));
    const win::UniqueHKey owner(key);
    // The size is passed in bytes and nothing is added to the data, so a string without its
    // terminating zero is stored that way.
    QCOMPARE(::RegSetValueExW(key, win::wide(name), 0, type, reinterpret_cast<const BYTE *>(data.constData()),
                              DWORD(data.size())), LSTATUS(ERROR_SUCCESS));
}

// A registry string's bytes: UTF-16, with the terminating zero unless told otherwise.
QByteArray utf16(const QString &s, bool terminated = true)
{
    // Two bytes for each UTF-16 unit: "7" becomes 37 00, and the terminator adds 00 00, four bytes
    // in all.
    QByteArray bytes(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
    if (terminated)
        bytes.append(2, '\0');
    return bytes;
}

// The number's bytes in memory order, low byte first on Windows: 7 gives 07 00 00 00.
QByteArray dword(quint32 v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
}

// Replaces a key's access list (SDDL); false where that cannot be done.
bool setKeySecurity(const QString &keyPath, const wchar_t *sddl)
{
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &sd, nullptr))
        return false;
    HKEY key = nullptr;
    // WRITE_DAC is the one right requested, because a key's owner is granted it even when the
    // access list grants nothing. Asking for more would fail on a key that closeKey has shut.
    bool ok = ::RegOpenKeyExW(HKEY_CURRENT_USER, win::wide(keyPath), 0, WRITE_DAC, &key) == ERROR_SUCCESS;
    if (ok) {
        ok = ::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd) == ERROR_SUCCESS;
        ::RegCloseKey(key);
    }
    ::LocalFree(sd);
    return ok;
}

// The blank in "Program Files" matters: it would show up any quoting added on the way to the
// registry.
const QString kExe = QStringLiteral("C:\\Program Files\\Lumiva\\lumiva-wallpaper.exe");

} // namespace

class TstWinSessionStore : public QObject {
    Q_OBJECT

private:
    // Raised by init before each test function and each data row, so no two of them share a base
    // path within a run.
    int m_case = 0;
    QString m_base;

    QString runKey() const { return m_base + QStringLiteral("\\Run"); }
    QString ownKey() const { return m_base + QStringLiteral("\\Own"); }
    RegistrySessionStore store() const { return RegistrySessionStore(runKey(), ownKey()); }

    // A key we may neither read nor change, made from an existing one.
    void closeKey(const QString &keyPath)
    {
        // The planted path is the one closedRunKey asks about: if the key could still be read,
        // autoRun would give true, so its false shows the key is shut.
        writeRaw(keyPath, QStringLiteral("LumivaWallpaper"), REG_SZ, utf16(kExe));
        // "D:P" is a protected list with no entries: it grants nothing and inherits nothing from
        // the parent key. keyExists then checks that the system really enforces it.
        if (!setKeySecurity(keyPath, L"D:P") || keyExists(keyPath))
            QSKIP("this system does not enforce registry access lists");
    }

private Q_SLOTS:
    void init()
    {
        // The process id keeps simultaneous runs apart: the third case of process 1234 works under
        // "1234-3".
        m_base = kTestRoot + QStringLiteral("\\%1-%2").arg(::GetCurrentProcessId()).arg(++m_case);
    }

    // Results are ignored because a test may have created only one of the two keys, or neither.
    void cleanup()
    {
        // Keys closed by a test are opened again first: we own them, so we may.
        setKeySecurity(runKey(), L"D:(A;;KA;;;WD)");
        setKeySecurity(ownKey(), L"D:(A;;KA;;;WD)");
        ::RegDeleteTreeW(HKEY_CURRENT_USER, win::wide(m_base));
    }

    void cleanupTestCase()
    {
        ::RegDeleteKeyW(HKEY_CURRENT_USER, win::wide(kTestRoot));
    }

    void autoRunRoundTrip_data()
    {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blanks") << kExe << kExe;
        QTest::newRow("chinese") << QStringLiteral("D:\\用户\\壁纸\\lumiva-wallpaper.exe")
                                 << QStringLiteral("D:\\用户\\壁纸\\lumiva-wallpaper.exe");
        // Qt's separators become the system's own.
        QTest::newRow("forward slashes") << QStringLiteral("C:/Programs/Lumiva/lumiva-wallpaper.exe")
                                         << QStringLiteral("C:\\Programs\\Lumiva\\lumiva-wallpaper.exe");
    }
    void autoRunRoundTrip()
    {
        QFETCH(QString, exe);
        QFETCH(QString, stored);
        RegistrySessionStore s = store();
        QVERIFY(!s.autoRun(exe));
        s.setAutoRun(true, exe);

        // REG_SZ, the path as it is: no quotes, the terminating zero counted.
        const RawValue raw = readRaw(runKey(), QStringLiteral("LumivaWallpaper"));
        QVERIFY(raw.present);
        QCOMPARE(raw.type, DWORD(REG_SZ));
        QCOMPARE(raw.data, utf16(stored));

        QVERIFY(s.autoRun(exe));
        QVERIFY(s.autoRun(exe.toLower()));   // letter case does not matter
        QVERIFY(s.autoRun(stored));
        // One character more must not match: the whole path is compared, not its beginning.
        QVERIFY(!s.autoRun(exe + QStringLiteral("x")));

        s.setAutoRun(false, exe);
        QVERIFY(!readRaw(runKey(), QStringLiteral("LumivaWallpaper")).present);
        QVERIFY(!s.autoRun(exe));
        s.setAutoRun(false, exe);   // removing an absent value is no error
    }

    // What another program (or an older copy) may have left in the Run value.
    void runValueAsFound_data()
    {
        QTest::addColumn<DWORD>("type");
        QTest::addColumn<QByteArray>("data");
        // Compared only if autoRun returns. Rows marked invalid expect it to throw first, so their
        // false is a filler.
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("invalid");
        QTest::newRow("REG_SZ, our path") << DWORD(REG_SZ) << utf16(kExe) << true << false;
        QTest::newRow("REG_SZ, another copy") << DWORD(REG_SZ) << utf16(QStringLiteral("D:\\old\\lumiva-wallpaper.exe")) << false << false;
        QTest::newRow("REG_SZ, quoted") << DWORD(REG_SZ) << utf16(QLatin1Char('"') + kExe + QLatin1Char('"')) << false << false;
        QTest::newRow("REG_SZ, empty") << DWORD(REG_SZ) << QByteArray() << false << false;
        QTest::newRow("REG_SZ, no terminating zero") << DWORD(REG_SZ) << utf16(kExe, false) << true << false;
        // The bytes are the path, a zero, "junk" and another zero; reading has to stop at the
        // first zero.
        QTest::newRow("REG_SZ, text after a zero") << DWORD(REG_SZ) << utf16(kExe) + utf16(QStringLiteral("junk")) << true << false;
        QTest::newRow("REG_EXPAND_SZ") << DWORD(REG_EXPAND_SZ) << utf16(kExe) << true << false;
        QTest::newRow("REG_DWORD") << DWORD(REG_DWORD) << dword(1) << false << true;
        // The same bytes as in the matching REG_SZ row, so the type alone makes the difference.
        QTest::newRow("REG_BINARY") << DWORD(REG_BINARY) << utf16(kExe) << false << true;
        QTest::newRow("REG_MULTI_SZ") << DWORD(REG_MULTI_SZ) << utf16(kExe) + QByteArray(2, '\0') << false << true;
        QTest::newRow("REG_NONE, empty") << DWORD(REG_NONE) << QByteArray() << false << true;
    }
    void runValueAsFound()
    {
        QFETCH(DWORD, type);
        QFETCH(QByteArray, data);
        QFETCH(bool, expected);
        QFETCH(bool, invalid);
        writeRaw(runKey(), QStringLiteral("LumivaWallpaper"), type, data);
        RegistrySessionStore s = store();
        try {
            QCOMPARE(s.autoRun(kExe), expected);
            // Reached only when autoRun did not throw, which is a failure for a row marked
            // invalid.
            QVERIFY2(!invalid, "no error for a value of another type");
        } catch (const SessionStoreError &e) {
            QVERIFY2(invalid, qPrintable(e.message()));
            QCOMPARE(e.message(), QStringLiteral("Invalid data type for 'LumivaWallpaper'"));
        }
        // Switching on replaces whatever was there.
        s.setAutoRun(true, kExe);
        // After a REG_DWORD or REG_BINARY row this also proves that the type was replaced, since
        // the old one would make the read throw.
        QVERIFY(s.autoRun(kExe));
    }

    void missingRunKeyReadsFalseAndStaysMissing()
    {
        RegistrySessionStore s = store();
        QVERIFY(!s.autoRun(kExe));
        // Asking must not create the Run key, unlike runTimes, whose first read does create its
        // key.
        QVERIFY(!keyExists(runKey()));
        s.setAutoRun(false, kExe);   // nothing to remove
        s.setAutoRun(true, kExe);    // the key is made when needed
        QVERIFY(s.autoRun(kExe));
    }

    void closedRunKey()
    {
        closeKey(runKey());
        RegistrySessionStore s = store();
        QVERIFY(!s.autoRun(kExe));   // cannot be opened: reads as off
        try {
            s.setAutoRun(true, kExe);
            QFAIL("a refused write went unreported");
        } catch (const SessionStoreError &e) {
            QCOMPARE(e.message(), QStringLiteral("Failed to set data for 'LumivaWallpaper'"));
        }
    }

    void runTimesAsFound_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<DWORD>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("expected");
        QTest::newRow("absent") << false << DWORD(REG_NONE) << QByteArray() << 0;
        QTest::newRow("REG_DWORD") << true << DWORD(REG_DWORD) << dword(7) << 7;
        // All 32 bits set, read as a signed int, is -1: the value is passed on, not clamped or
        // refused.
        QTest::newRow("REG_DWORD, high bit") << true << DWORD(REG_DWORD) << dword(0xFFFFFFFFu) << -1;
        QTest::newRow("REG_SZ digits") << true << DWORD(REG_SZ) << utf16(QStringLiteral("7")) << 0;
        // Eight bytes that spell 7 as a 64-bit number, yet the result is 0: only REG_DWORD counts.
        // Other types raise no error here, unlike in the Run value.
        QTest::newRow("REG_QWORD") << true << DWORD(REG_QWORD) << dword(7) + dword(0) << 0;
        QTest::newRow("REG_BINARY, four bytes") << true << DWORD(REG_BINARY) << dword(7) << 0;
    }
    void runTimesAsFound()
    {
        QFETCH(bool, present);
        QFETCH(DWORD, type);
        QFETCH(QByteArray, data);
        QFETCH(int, expected);
        if (present)
            writeRaw(ownKey(), QStringLiteral("RunTimes"), type, data);
        QCOMPARE(store().runTimes(), expected);
    }

    void runTimesRoundTrip()
    {
        RegistrySessionStore s = store();
        QCOMPARE(s.runTimes(), 0);
        QVERIFY(keyExists(ownKey()));   // the first read makes the key
        // Reads 0 and stores 1, so the raw data below must be 01 00 00 00.
        s.setRunTimes(s.runTimes() + 1);
        const RawValue raw = readRaw(ownKey(), QStringLiteral("RunTimes"));
        QCOMPARE(raw.type, DWORD(REG_DWORD));
        QCOMPARE(raw.data, dword(1));
        QCOMPARE(s.runTimes(), 1);
    }

    // A refused read passes as a count of 0, while a refused write must throw.
    void closedOwnKey()
    {
        closeKey(ownKey());
        RegistrySessionStore s = store();
        QCOMPARE(s.runTimes(), 0);
        try {
            s.setRunTimes(2);
            QFAIL("a refused write went unreported");
        } catch (const SessionStoreError &e) {
            QCOMPARE(e.message(), QStringLiteral("Failed to set data for 'RunTimes'"));
        }
    }
};

QTEST_GUILESS_MAIN(TstWinSessionStore)
#include "tst_winsessionstore.moc"
