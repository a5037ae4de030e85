/*
 * Checks how settings are read from and written to Wallpaper.ini: defaults, hand-edited text,
 * exact output, large intervals and a failing write. Tests that touch settings first create a
 * TTestHome and only then call GetConfig(), because the home supplies the fresh private folder the
 * settings work on. Slots ending in _data fill a table, and the slot of the same name runs once
 * for each row.
 */
#include "TestSupport.h"
#include "uConfig.h"
#include "uErrors.h"

#include <QDate>
#include <QtTest>

class TstConfig : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        TTestHome home;
        TConfig &c = GetConfig();
        QCOMPARE(c.FAppPath, home.appPath());
        QCOMPARE(c.GetChangePicRandom(), false);
        QCOMPARE(c.GetCurrentIndex(), 0);
        QCOMPARE(c.GetJpgCompressQuality(), 80);
        // 60 minutes of 60000 ms each.
        QCOMPARE(c.GetPicChangeIntervalMs(), 3600000);
        QCOMPARE(c.GetRightBottomDate(), 0);
        QCOMPARE(c.GetAutoRun(), false);
        QCOMPARE(c.GetRunTimes(), 0);
        // Reading alone never creates the settings file.
        QVERIFY(!QFile::exists(home.file(QStringLiteral("Wallpaper.ini"))));
    }

    void handEditedValues_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("currentIndex");
        QTest::addColumn<bool>("random");
        QTest::addColumn<qint64>("intervalMs");
        // 0x1F is 31, and any number but zero counts as true, here 2.
        QTest::newRow("hex cursor, random 2, one minute")
            << QByteArray("[System]\nCurrentIndex=0x1F\nChangePicRandom=2\nPicChangeInterval=1\n") << 31 << true << qint64(60000);
        // A dollar sign marks hexadecimal too, and section and key names match in any letter case.
        // "yes" is not a number, so random stays at its default.
        QTest::newRow("dollar cursor, random yes")
            << QByteArray("[system]\ncurrentindex=$1F\nchangepicrandom=yes\n") << 31 << false << qint64(3600000);
        // A number with trailing letters is rejected whole: 12abc gives 0, not 12.
        QTest::newRow("bad cursor reads default")
            << QByteArray("[System]\nCurrentIndex=12abc\nPicChangeInterval=abc\n") << 0 << false << qint64(3600000);
        // 100000000 minutes times 60000 is 6000000000000 ms, far past 32 bits, which is why the
        // column is qint64.
        QTest::newRow("largest interval the dialog takes")
            << QByteArray("[System]\nPicChangeInterval=100000000\n") << 0 << false << qint64(6000000000000);
        // Zero is a value of its own and does not fall back to the 60 minutes.
        QTest::newRow("interval zero") << QByteArray("[System]\nPicChangeInterval=0\n") << 0 << false << qint64(0);
    }
    void handEditedValues()
    {
        QFETCH(QByteArray, ini);
        TTestHome home;
        home.writeFile(QStringLiteral("Wallpaper.ini"), ini);
        QTEST(GetConfig().GetCurrentIndex(), "currentIndex");
        QTEST(GetConfig().GetChangePicRandom(), "random");
        QTEST(GetConfig().GetPicChangeIntervalMs(), "intervalMs");
    }

    void settersWriteThrough()
    {
        TTestHome home;
        TConfig &c = GetConfig();
        c.SetCurrentIndex(3);
        c.SetChangePicRandom(true);
        c.SetPicChangeIntervalMinutes(5);
        c.SetRightBottomDate(20261215);
        // Compares the bytes, which pins down key order, true written as 1, and the interval
        // stored in minutes, not milliseconds.
        QCOMPARE(home.readFile(QStringLiteral("Wallpaper.ini")),
                 QByteArray("[System]\nCurrentIndex=3\nChangePicRandom=1\nPicChangeInterval=5\nRightBottomDate=20261215\n"));
        QCOMPARE(c.GetPicChangeIntervalMs(), 300000);
        QCOMPARE(c.GetRightBottomDate(), 20261215);

        // Nothing is cached: a hand edit is seen by the next read.
        home.writeFile(QStringLiteral("Wallpaper.ini"), "[System]\nCurrentIndex=7\n");
        QCOMPARE(c.GetCurrentIndex(), 7);
        // The hand edit dropped this key, so the default is back although true was set above.
        QCOMPARE(c.GetChangePicRandom(), false);
    }

    void intervalSurvivesBothWays_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::newRow("1") << qint64(1);
        QTest::newRow("71582") << qint64(71582);
        // 71582 minutes are 4294920000 ms, just below 2^32 = 4294967296; one minute more gives
        // 4294980000 and would wrap in 32 bits.
        QTest::newRow("71583, past 32-bit milliseconds") << qint64(71583);
        QTest::newRow("100000000") << qint64(100000000);
    }
    void intervalSurvivesBothWays()
    {
        QFETCH(qint64, minutes);
        TTestHome home;
        GetConfig().SetPicChangeIntervalMinutes(minutes);
        QCOMPARE(GetConfig().GetPicChangeIntervalMs(), minutes * 60000);
        QCOMPARE(GetConfig().GetPicChangeIntervalMs() / 1000 / 60, minutes);
    }

    void today()
    {
        const QDate d = QDate::currentDate();
        const qint32 t = TConfig::GetToday();
        // The date is packed into decimal digits: 15 December 2026 becomes 20261215.
        QCOMPARE(t, d.year() * 10000 + d.month() * 100 + d.day());
        QCOMPARE(QString::number(t).size(), 8);
    }

    // Covers the values kept by the session store, not in the ini file; the counter starts at 0 in
    // a fresh home, so one increment reads 1.
    void sessionHalf()
    {
        TTestHome home;
        TConfig &c = GetConfig();
        c.SetAutoRun(true);
        QVERIFY(c.GetAutoRun());
        c.SetAutoRun(false);
        QVERIFY(!c.GetAutoRun());
        c.SetRunTimes(c.GetRunTimes() + 1);
        QCOMPARE(c.GetRunTimes(), 1);
    }

    void failedWriteRaises()
    {
        TTestHome home;
        // A folder where the settings file should be makes every write fail.
        QVERIFY(QDir().mkpath(home.file(QStringLiteral("Wallpaper.ini"))));
        try {
            GetConfig().SetCurrentIndex(1);
            // Reached only if the setter returns normally, so a silently lost write fails the
            // test.
            QFAIL("no exception");
        } catch (const EIniFileError &e) {
            QCOMPARE(e.message(), QStringLiteral("Unable to write to ") + home.file(QStringLiteral("Wallpaper.ini")));
        }
    }
};

QTEST_GUILESS_MAIN(TstConfig)
#include "tst_config.moc"
