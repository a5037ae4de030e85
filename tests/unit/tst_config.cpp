// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestSupport.h"
#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "base/Errors.h"
#include "platform/SessionStore.h"

#include <QDate>
#include <QtTest>

#include <functional>
#include <limits>
#include <map>
#include <optional>

// Checks Config against a Wallpaper.ini in a TestHome: hand-written contents are read through the
// getters, and the setters' output is compared byte for byte. tableKeys() walks kSettingRows and
// finds the matching getter and setter through configAccess(), so a new number or switch in the
// table fails until it has an entry there. Text keys have tests of their own. No TestHome is
// shared between tests, so no setting carries over from one to another.
Q_DECLARE_METATYPE(SettingRow)

namespace {

// Config's getter and setter of one key, with values as they stand in the file (the interval
// in minutes). A key the program only reads has no setter. A getter that takes only some
// numbers reads every other one as the key's default.
struct ConfigAccess {
    // Switches, 32-bit numbers and minutes all widen to qint64, so tableKeys() can compare every
    // key the same way.
    std::function<qint64(const Config &)> get;
    // Left empty for a key without a setter; an empty std::function tests false, and tableKeys()
    // then writes the value through writeRow().
    std::function<void(Config &, qint64)> set;
    // Both ends belong to the range. Without one, tableKeys() expects every number it writes to
    // come back from the getter.
    std::optional<std::pair<qint64, qint64>> takes = std::nullopt;
};

// The position as one number, so that it fits a test column and a file value. No position becomes
// -1, which cannot clash with the positions 0 to 4.
qint64 positionNumber(std::optional<PicturePosition> position)
{
    return position ? qint64(*position) : -1;
}

// Gives nothing for an unknown key, which tableKeys() reports as a failure. The entry is returned
// as a copy because the map lives only for this call.
std::optional<ConfigAccess> configAccess(std::string_view key)
{
    const std::map<std::string_view, ConfigAccess> access = {
        {"ChangePicRandom", {[](const Config &c) { return qint64(c.changePicRandom()); },
                             [](Config &c, qint64 v) { c.setChangePicRandom(v != 0); }}},
        {"CurrentIndex", {[](const Config &c) { return qint64(c.currentIndex()); },
                          [](Config &c, qint64 v) { c.setCurrentIndex(qint32(v)); }}},
        {"JpgCompressQuality", {[](const Config &c) { return qint64(c.jpgCompressQuality()); }, {}}},
        {"PicChangeInterval", {[](const Config &c) { return c.picChangeIntervalMs() / 60000; },
                               [](Config &c, qint64 v) { c.setPicChangeIntervalMinutes(v); }}},
        {"PauseOnBattery", {[](const Config &c) { return qint64(c.pauseOnBattery()); },
                            [](Config &c, qint64 v) { c.setPauseOnBattery(v != 0); }}},
        {"PauseWhenFullScreen", {[](const Config &c) { return qint64(c.pauseWhenFullScreen()); },
                                 [](Config &c, qint64 v) { c.setPauseWhenFullScreen(v != 0); }}},
        {"PicPerMonitor", {[](const Config &c) { return qint64(c.picPerMonitor()); },
                           [](Config &c, qint64 v) { c.setPicPerMonitor(v != 0); }}},
        {"PicPosition", {[](const Config &c) { return positionNumber(c.picPosition()); },
                         [](Config &c, qint64 v) {
                             // A negative number clears the position. tableKeys() passes only 0 to
                             // 4 to this setter, so the cast always gets a number in the range.
                             c.setPicPosition(v < 0 ? std::nullopt : std::optional(PicturePosition(v)));
                         },
                         std::pair<qint64, qint64>(0, 4)}},
        {"RightBottomDate", {[](const Config &c) { return qint64(c.rightBottomDate()); },
                             [](Config &c, qint64 v) { c.setRightBottomDate(qint32(v)); }}},
    };
    const auto it = access.find(key);
    return it == access.end() ? std::nullopt : std::optional(it->second);
}

// The key read through the table's helpers, as a number.
qint64 readRow(const IniFile &ini, const SettingRow &row)
{
    // The row's type picks the key's C++ type. Text rows must not come here, as they would be read
    // as numbers; tableKeys_data() leaves them out.
    if (row.type == SettingType::Bool)
        return readSetting(ini, settingKeyOf<bool>(row));
    return readSetting(ini, settingKeyOf<qint32>(row));
}

// The counterpart of readRow(). It writes a number as given, even one Config's getter refuses,
// which is how tableKeys() gets such values into the file.
void writeRow(IniFile &ini, const SettingRow &row, qint64 value)
{
    if (row.type == SettingType::Bool)
        writeSetting(ini, settingKeyOf<bool>(row), value != 0);
    else
        writeSetting(ini, settingKeyOf<qint32>(row), value);
}

// A string_view need not end in a zero byte, so the size is passed along.
QByteArray latin1(std::string_view s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

} // namespace

class TstConfig : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        TestHome home;
        Config &c = home.settings();
        QCOMPARE(c.appPath(), home.appPath());
        QCOMPARE(c.changePicRandom(), false);
        QCOMPARE(c.currentIndex(), 0);
        QCOMPARE(c.jpgCompressQuality(), 80);
        // The default interval is 60 minutes: 60 * 60000 ms.
        QCOMPARE(c.picChangeIntervalMs(), 3600000);
        QCOMPARE(c.rightBottomDate(), 0);
        QCOMPARE(c.picPerMonitor(), false);
        // No position is a state of its own here, distinct from position 0.
        QCOMPARE(c.picPosition(), std::nullopt);
        QCOMPARE(c.autoRun(), false);
        QCOMPARE(c.runTimes(), 0);
        // Reading alone never creates the settings file.
        QVERIFY(!QFile::exists(home.file(QStringLiteral("Wallpaper.ini"))));
    }

    void handEditedValues_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("currentIndex");
        QTest::addColumn<bool>("random");
        QTest::addColumn<qint64>("intervalMs");
        // 0x1F is 16 + 15 = 31. The switch reads the number 2 as on, not only 1.
        QTest::newRow("hex cursor, random 2, one minute")
            << QByteArray("[System]\nCurrentIndex=0x1F\nChangePicRandom=2\nPicChangeInterval=1\n") << 31 << true << qint64(60000);
        // Section and key are found in any letter case, and $ marks hex as 0x does. The word "yes"
        // is not a number, so the switch falls back to its default, off.
        QTest::newRow("dollar cursor, random yes")
            << QByteArray("[system]\ncurrentindex=$1F\nchangepicrandom=yes\n") << 31 << false << qint64(3600000);
        // Trailing letters spoil the whole value: 12abc reads as the default 0, not as 12.
        QTest::newRow("bad cursor reads default")
            << QByteArray("[System]\nCurrentIndex=12abc\nPicChangeInterval=abc\n") << 0 << false << qint64(3600000);
        // 100000000 * 60000 ms is 6000000000000, far past 32 bits, so the milliseconds need a
        // 64-bit type.
        QTest::newRow("largest interval the dialog takes")
            << QByteArray("[System]\nPicChangeInterval=100000000\n") << 0 << false << qint64(6000000000000);
        // Zero is a valid number and is returned as it stands, not replaced by the default hour.
        QTest::newRow("interval zero") << QByteArray("[System]\nPicChangeInterval=0\n") << 0 << false << qint64(0);
    }
    void handEditedValues()
    {
        QFETCH(QByteArray, ini);
        TestHome home;
        home.writeFile(QStringLiteral("Wallpaper.ini"), ini);
        QTEST(home.settings().currentIndex(), "currentIndex");
        QTEST(home.settings().changePicRandom(), "random");
        QTEST(home.settings().picChangeIntervalMs(), "intervalMs");
    }

    void settersWriteThrough()
    {
        TestHome home;
        Config &c = home.settings();
        c.setCurrentIndex(3);
        c.setChangePicRandom(true);
        c.setPicChangeIntervalMinutes(5);
        c.setRightBottomDate(20261215);
        // New keys are added in the order the setters ran, and a switch is written as 1 or 0.
        // Calling the setters above in another order would change these bytes.
        QCOMPARE(home.readFile(QStringLiteral("Wallpaper.ini")),
                 QByteArray("[System]\nCurrentIndex=3\nChangePicRandom=1\nPicChangeInterval=5\nRightBottomDate=20261215\n"));
        QCOMPARE(c.picChangeIntervalMs(), 300000);
        QCOMPARE(c.rightBottomDate(), 20261215);

        // Nothing is cached: a hand edit is seen by the next read.
        home.writeFile(QStringLiteral("Wallpaper.ini"), "[System]\nCurrentIndex=7\n");
        QCOMPARE(c.currentIndex(), 7);
        // The hand edit dropped this key, so the getter returns the default although the setter
        // stored true before.
        QCOMPARE(c.changePicRandom(), false);
    }

    // Every setter, twice, on files the program wrote and files edited by hand: the bytes are
    // the ones this program has always written, and must stay so (other versions and people
    // share the file).
    void setterBytes_data()
    {
        // Null and empty differ here: setterBytes() writes no file for a null array, while an
        // empty one would make an empty file.
        QTest::addColumn<QByteArray>("before");   // null: no file yet
        QTest::addColumn<QByteArray>("afterFirst");
        QTest::addColumn<QByteArray>("afterSecond");
        // The first round adds four lines; the second changes their values in place, so the order
        // stays.
        QTest::newRow("no file") << QByteArray()
            << QByteArray("[System]\nChangePicRandom=1\nCurrentIndex=-7\nPicChangeInterval=100000000\nRightBottomDate=20240315\n")
            << QByteArray("[System]\nChangePicRandom=0\nCurrentIndex=-2147483648\nPicChangeInterval=3000000000\nRightBottomDate=0\n");
        // A missing [System] section is added at the end, and the section already there keeps its
        // bytes.
        QTest::newRow("another section only") << QByteArray("[Other]\nA=1\n")
            << QByteArray("[Other]\nA=1\n[System]\nChangePicRandom=1\nCurrentIndex=-7\nPicChangeInterval=100000000\nRightBottomDate=20240315\n")
            << QByteArray("[Other]\nA=1\n[System]\nChangePicRandom=0\nCurrentIndex=-2147483648\nPicChangeInterval=3000000000\nRightBottomDate=0\n");
        // Things a rewrite could easily lose: the byte order mark, a comment, CRLF line ends, a
        // CurrentIndex in another section, and a section name in lower case with spaces around it.
        const QByteArray head("\xEF\xBB\xBF; my settings\r\n[Other]\r\nCurrentIndex=9\r\n\r\n[ system ]\r\n");
        // The blank line belongs to the tail, so new keys must go in right after the section's
        // last key and before that gap.
        const QByteArray tail("\r\n[Later]\r\nKey=1\r\n");
        // An existing line keeps its text up to the equals sign, with its own spelling and indent;
        // only what follows is replaced. So "  changepicrandom = yes" becomes "  changepicrandom
        // =1", and the quotes around 4 go.
        QTest::newRow("edited by hand, CRLF")
            << head + "  changepicrandom = yes\r\nCurrentIndex=\"4\"\r\nJpgCompressQuality=90\r\n" + tail
            << head + "  changepicrandom =1\r\nCurrentIndex=-7\r\nJpgCompressQuality=90\r\nPicChangeInterval=100000000\r\n"
                      "RightBottomDate=20240315\r\n" + tail
            << head + "  changepicrandom =0\r\nCurrentIndex=-2147483648\r\nJpgCompressQuality=90\r\nPicChangeInterval=3000000000\r\n"
                      "RightBottomDate=0\r\n" + tail;
    }
    void setterBytes()
    {
        QFETCH(QByteArray, before);
        TestHome home;
        const QString ini = QStringLiteral("Wallpaper.ini");
        if (!before.isNull())
            home.writeFile(ini, before);
        Config settings(home.appPath(), home.exePath(), home.sessionStore());

        // Keys missing from the file are added in the order of these calls, which the expected
        // bytes rely on.
        settings.setChangePicRandom(true);
        settings.setCurrentIndex(-7);
        settings.setPicChangeIntervalMinutes(100000000);
        settings.setRightBottomDate(20240315);
        QTEST(home.readFile(ini), "afterFirst");

        settings.setChangePicRandom(false);
        settings.setCurrentIndex(std::numeric_limits<qint32>::min());
        settings.setPicChangeIntervalMinutes(3000000000);   // past 32 bits: written, read as the default
        settings.setRightBottomDate(0);
        QTEST(home.readFile(ini), "afterSecond");
        QCOMPARE(settings.changePicRandom(), false);
        QCOMPARE(settings.currentIndex(), std::numeric_limits<qint32>::min());
        // 3000000000 is above 2147483647, so the getter falls back to 60 minutes, 3600000 ms,
        // though the file holds the larger number.
        QCOMPARE(settings.picChangeIntervalMs(), 3600000);
        QCOMPARE(settings.rightBottomDate(), 0);
    }

    // One row per key of the table: Config reads its default when the key is missing or
    // unreadable, and a value written (through Config's setter where there is one) lands under
    // the key's own name and reads back.
    void tableKeys_data()
    {
        QTest::addColumn<SettingRow>("row");
        for (const SettingRow &row : kSettingRows) {
            if (row.type != SettingType::Text)   // textKeys() has those
                QTest::newRow(latin1(row.name).constData()) << row;
        }
    }
    void tableKeys()
    {
        QFETCH(SettingRow, row);
        const auto access = configAccess(row.name);
        QVERIFY2(access, "Config has no getter for this key");
        const QString ini = QStringLiteral("Wallpaper.ini");
        const QByteArray header = "[" + latin1(row.section) + "]\n";
        const QByteArray key = latin1(row.name);

        // Each content must lead to the default by a different way. The last one shows that a key
        // counts only in its own section.
        const QList<QByteArray> withoutValue = {
            QByteArray(),                                      // no file
            header + "Other=5\n",                              // no key
            header + key + "=junk\n",                          // not a number
            header + key + "=99999999999\n",                   // past 32 bits
            "[Other]\n" + key + "=5\n",                        // another section's key
        };
        // Every content gets a fresh home, so a file from the round before cannot supply the
        // value.
        for (const QByteArray &content : withoutValue) {
            TestHome home;
            if (!content.isNull())
                home.writeFile(ini, content);
            Config settings(home.appPath(), home.exePath(), home.sessionStore());
            QCOMPARE(access->get(settings), qint64(row.defaultValue));
            // Config's getter and the table's helper must agree, so the default is checked through
            // both.
            QCOMPARE(readRow(settings.iniFile(), row), qint64(row.defaultValue));
        }

        // A switch takes its non-default value first, then its default. Numbers take a negative
        // one and both 32-bit ends; the interval survives these too, since its milliseconds are
        // 64-bit and divide back exactly.
        QList<qint64> values = row.type == SettingType::Bool
            ? QList<qint64>{!row.defaultValue, row.defaultValue}
            : QList<qint64>{-7, std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min()};
        // Adds both ends of the range, 0 and 4 for PicPosition; the three numbers above all lie
        // outside it.
        if (access->takes)
            values << access->takes->first << access->takes->second;
        for (const qint64 value : values) {
            TestHome home;
            Config settings(home.appPath(), home.exePath(), home.sessionStore());
            // For PicPosition, 4 is taken and goes through the setter, while -7 is not and goes
            // through writeRow().
            const bool taken = !access->takes || (value >= access->takes->first && value <= access->takes->second);
            // A value the setter cannot express is written by hand.
            if (access->set && taken)
                access->set(settings, value);
            else
                writeRow(settings.iniFile(), row, value);
            // The whole file is compared, so a write must add nothing but the section and its key.
            // Writing the default leaves a line as well.
            QCOMPARE(home.readFile(ini), header + key + "=" + QByteArray::number(value) + "\n");
            // A number outside the range reads as the default through Config, while the helper
            // below still returns it as written.
            QCOMPARE(access->get(settings), taken ? value : qint64(row.defaultValue));
            QCOMPARE(readRow(settings.iniFile(), row), value);
        }
    }

    // The position as a hand edit or another version may leave it: only 0 to 4 name one.
    void picPosition_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<qint64>("position");   // -1: the desktop's own placement
        QTest::newRow("missing") << QByteArray("[System]\nPicPerMonitor=1\n") << qint64(-1);
        QTest::newRow("fill") << QByteArray("[System]\nPicPosition=0\n") << qint64(0);
        QTest::newRow("tile") << QByteArray("[System]\nPicPosition=4\n") << qint64(4);
        // Hex works for this key as it does for the cursor: 0x1 is position 1.
        QTest::newRow("hex fit") << QByteArray("[System]\nPicPosition=0x1\n") << qint64(1);
        // 5 is the first number past the last position, 4. It reads as no position and is not cut
        // down to 4.
        QTest::newRow("past tile") << QByteArray("[System]\nPicPosition=5\n") << qint64(-1);
        // -1 is also what the setter writes for no position; the row below shows that other
        // negative numbers read the same.
        QTest::newRow("minus one") << QByteArray("[System]\nPicPosition=-1\n") << qint64(-1);
        QTest::newRow("minus two") << QByteArray("[System]\nPicPosition=-2\n") << qint64(-1);
        QTest::newRow("not a number") << QByteArray("[System]\nPicPosition=fill\n") << qint64(-1);
    }
    void picPosition()
    {
        QFETCH(QByteArray, ini);
        TestHome home;
        home.writeFile(QStringLiteral("Wallpaper.ini"), ini);
        QTEST(positionNumber(home.settings().picPosition()), "position");
    }

    void picPositionWrites_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QByteArray>("written");
        // Clearing the position writes -1 and does not remove the key.
        QTest::newRow("none") << qint64(-1) << QByteArray("[System]\nPicPosition=-1\n");
        QTest::newRow("center") << qint64(3) << QByteArray("[System]\nPicPosition=3\n");
    }
    void picPositionWrites()
    {
        QFETCH(qint64, position);
        TestHome home;
        home.settings().setPicPosition(position < 0 ? std::nullopt : std::optional(PicturePosition(position)));
        QTEST(home.readFile(QStringLiteral("Wallpaper.ini")), "written");
        // Reads the value back through the file, so the -1 written for no position must come back
        // as none.
        QCOMPARE(positionNumber(home.settings().picPosition()), position);
    }

    // The hotkey as the file holds it: missing or blank is none, the text reads as written.
    void textKeys_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("hotkey");
        QTest::newRow("no file") << QByteArray() << QString();
        QTest::newRow("missing") << QByteArray("[System]\nPicPerMonitor=1\n") << QString();
        QTest::newRow("blank") << QByteArray("[System]\nNextPictureHotkey=\n") << QString();
        QTest::newRow("set") << QByteArray("[System]\nNextPictureHotkey=Ctrl+Alt+N\n") << QStringLiteral("Ctrl+Alt+N");
        // Section and key match in any letter case, and the spaces around the value are dropped.
        QTest::newRow("other case") << QByteArray("[system]\nnextpicturehotkey= Meta+F9 \n") << QStringLiteral("Meta+F9");
    }
    void textKeys()
    {
        QFETCH(QByteArray, ini);
        TestHome home;
        if (!ini.isNull())
            home.writeFile(QStringLiteral("Wallpaper.ini"), ini);
        // QString treats null and empty as equal, so the rows for a missing and a blank hotkey may
        // share one expected value.
        QTEST(home.settings().nextPictureHotkey(), "hotkey");
    }

    void textKeyWrites()
    {
        TestHome home;
        home.settings().setNextPictureHotkey(QStringLiteral("Ctrl+Shift+F12"));
        QCOMPARE(home.readFile(QStringLiteral("Wallpaper.ini")), QByteArray("[System]\nNextPictureHotkey=Ctrl+Shift+F12\n"));
        // Only the reading is checked after clearing; the bytes left in the file are not fixed by
        // this test.
        home.settings().setNextPictureHotkey(QString());
        QCOMPARE(home.settings().nextPictureHotkey(), QString());
    }

    void intervalSurvivesBothWays_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::newRow("1") << qint64(1);
        // 71582 * 60000 is 4294920000, just below 2^32 = 4294967296; one minute more gives
        // 4294980000, which would wrap in 32 bits.
        QTest::newRow("71582") << qint64(71582);
        QTest::newRow("71583, past 32-bit milliseconds") << qint64(71583);
        QTest::newRow("100000000") << qint64(100000000);
    }
    void intervalSurvivesBothWays()
    {
        QFETCH(qint64, minutes);
        TestHome home;
        home.settings().setPicChangeIntervalMinutes(minutes);
        // minutes is a qint64, so the expected product is worked out in 64 bits and cannot wrap
        // itself.
        QCOMPARE(home.settings().picChangeIntervalMs(), minutes * 60000);
        QCOMPARE(home.settings().picChangeIntervalMs() / 1000 / 60, minutes);
    }

    void today()
    {
        const QDate d = QDate::currentDate();
        const qint32 t = Config::today();
        // The date's digits in a row: 15 December 2026 is 2026 * 10000 + 12 * 100 + 15 = 20261215,
        // the form settersWriteThrough() stores with setRightBottomDate().
        QCOMPARE(t, d.year() * 10000 + d.month() * 100 + d.day());
        QCOMPARE(QString::number(t).size(), 8);
    }

    void sessionHalf()
    {
        TestHome home;
        Config &c = home.settings();
        // Off is the default, so the switch goes on first; checking only the change to off would
        // pass even if the setter did nothing.
        c.setAutoRun(true);
        QVERIFY(c.autoRun());
        c.setAutoRun(false);
        QVERIFY(!c.autoRun());
        // The count starts at 0, as defaults() finds it, so adding one to what was read must give
        // 1.
        c.setRunTimes(c.runTimes() + 1);
        QCOMPARE(c.runTimes(), 1);
    }

    void failedWriteRaises()
    {
        TestHome home;
        // A folder where the settings file should be makes every write fail.
        QVERIFY(QDir().mkpath(home.file(QStringLiteral("Wallpaper.ini"))));
        try {
            home.settings().setCurrentIndex(1);
            // QFAIL records the failure and leaves the test, so a write that raises nothing cannot
            // pass unnoticed.
            QFAIL("no exception");
        } catch (const IniFileError &e) {
            // As the picture list file's message: the path as the system writes it.
            QCOMPARE(e.message(), QStringLiteral("Unable to write to ")
                                      + QDir::toNativeSeparators(home.file(QStringLiteral("Wallpaper.ini"))));
        }
    }
};

// Makes a core application without a GUI, so these tests need no display.
QTEST_GUILESS_MAIN(TstConfig)
#include "tst_config.moc"
