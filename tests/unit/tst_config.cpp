// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestSupport.h"
#include "core/Config.h"
#include "base/Errors.h"

#include <QDate>
#include <QtTest>

class TstConfig : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        TestHome home;
        Config &c = config();
        QCOMPARE(c.appPath(), home.appPath());
        QCOMPARE(c.changePicRandom(), false);
        QCOMPARE(c.currentIndex(), 0);
        QCOMPARE(c.jpgCompressQuality(), 80);
        QCOMPARE(c.picChangeIntervalMs(), 3600000);
        QCOMPARE(c.rightBottomDate(), 0);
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
        QTest::newRow("hex cursor, random 2, one minute")
            << QByteArray("[System]\nCurrentIndex=0x1F\nChangePicRandom=2\nPicChangeInterval=1\n") << 31 << true << qint64(60000);
        QTest::newRow("dollar cursor, random yes")
            << QByteArray("[system]\ncurrentindex=$1F\nchangepicrandom=yes\n") << 31 << false << qint64(3600000);
        QTest::newRow("bad cursor reads default")
            << QByteArray("[System]\nCurrentIndex=12abc\nPicChangeInterval=abc\n") << 0 << false << qint64(3600000);
        QTest::newRow("largest interval the dialog takes")
            << QByteArray("[System]\nPicChangeInterval=100000000\n") << 0 << false << qint64(6000000000000);
        QTest::newRow("interval zero") << QByteArray("[System]\nPicChangeInterval=0\n") << 0 << false << qint64(0);
    }
    void handEditedValues()
    {
        QFETCH(QByteArray, ini);
        TestHome home;
        home.writeFile(QStringLiteral("Wallpaper.ini"), ini);
        QTEST(config().currentIndex(), "currentIndex");
        QTEST(config().changePicRandom(), "random");
        QTEST(config().picChangeIntervalMs(), "intervalMs");
    }

    void settersWriteThrough()
    {
        TestHome home;
        Config &c = config();
        c.setCurrentIndex(3);
        c.setChangePicRandom(true);
        c.setPicChangeIntervalMinutes(5);
        c.setRightBottomDate(20261215);
        QCOMPARE(home.readFile(QStringLiteral("Wallpaper.ini")),
                 QByteArray("[System]\nCurrentIndex=3\nChangePicRandom=1\nPicChangeInterval=5\nRightBottomDate=20261215\n"));
        QCOMPARE(c.picChangeIntervalMs(), 300000);
        QCOMPARE(c.rightBottomDate(), 20261215);

        // Nothing is cached: a hand edit is seen by the next read.
        home.writeFile(QStringLiteral("Wallpaper.ini"), "[System]\nCurrentIndex=7\n");
        QCOMPARE(c.currentIndex(), 7);
        QCOMPARE(c.changePicRandom(), false);
    }

    void intervalSurvivesBothWays_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::newRow("1") << qint64(1);
        QTest::newRow("71582") << qint64(71582);
        QTest::newRow("71583, past 32-bit milliseconds") << qint64(71583);
        QTest::newRow("100000000") << qint64(100000000);
    }
    void intervalSurvivesBothWays()
    {
        QFETCH(qint64, minutes);
        TestHome home;
        config().setPicChangeIntervalMinutes(minutes);
        QCOMPARE(config().picChangeIntervalMs(), minutes * 60000);
        QCOMPARE(config().picChangeIntervalMs() / 1000 / 60, minutes);
    }

    void today()
    {
        const QDate d = QDate::currentDate();
        const qint32 t = Config::today();
        QCOMPARE(t, d.year() * 10000 + d.month() * 100 + d.day());
        QCOMPARE(QString::number(t).size(), 8);
    }

    void sessionHalf()
    {
        TestHome home;
        Config &c = config();
        c.setAutoRun(true);
        QVERIFY(c.autoRun());
        c.setAutoRun(false);
        QVERIFY(!c.autoRun());
        c.setRunTimes(c.runTimes() + 1);
        QCOMPARE(c.runTimes(), 1);
    }

    void failedWriteRaises()
    {
        TestHome home;
        // A folder where the settings file should be makes every write fail.
        QVERIFY(QDir().mkpath(home.file(QStringLiteral("Wallpaper.ini"))));
        try {
            config().setCurrentIndex(1);
            QFAIL("no exception");
        } catch (const IniFileError &e) {
            // As the picture list file's message: the path as the system writes it.
            QCOMPARE(e.message(), QStringLiteral("Unable to write to ")
                                      + QDir::toNativeSeparators(home.file(QStringLiteral("Wallpaper.ini"))));
        }
    }
};

QTEST_GUILESS_MAIN(TstConfig)
#include "tst_config.moc"
