// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/LongTimer.h"

#include <QSignalSpy>
#include <QtTest>

class TstLongTimer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ticksRepeatedly()
    {
        LongTimer t;
        QSignalSpy ticks(&t, &LongTimer::timeout);
        t.setInterval(30);
        t.setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 3, 2000);
    }

    void longIntervalsAreSplitIntoChunks()
    {
        // Chunks of 20 ms stand for the 24.8-day limit of one QTimer wait.
        LongTimer t;
        t.setMaxChunk(20);
        QSignalSpy ticks(&t, &LongTimer::timeout);
        QElapsedTimer clock;
        clock.start();
        t.setInterval(150);
        t.setEnabled(true);
        QVERIFY(ticks.wait(2000));
        QVERIFY2(clock.elapsed() >= 150, "ticked before the interval was over");
    }

    void intervalsBeyondOneQTimer()
    {
        LongTimer t;
        const qint64 hundredMillionMinutes = qint64(100000000) * 60000;
        t.setInterval(hundredMillionMinutes);
        t.setEnabled(true);
        QVERIFY(t.isRunning());
        QVERIFY(t.remainingTime() > qint64(std::numeric_limits<int>::max()));
        QVERIFY(t.remainingTime() <= hundredMillionMinutes);
    }

    void restartRules()
    {
        LongTimer t;
        t.setInterval(100000);
        t.setEnabled(true);
        QTest::qWait(30);
        const qint64 before = t.remainingTime();
        t.setInterval(100000);   // same interval: the countdown goes on
        QVERIFY(t.remainingTime() <= before);
        t.setEnabled(true);      // on while on: the countdown goes on
        QVERIFY(t.remainingTime() <= before);
        t.setInterval(200000);   // a new interval restarts it in full
        QVERIFY(t.remainingTime() > 190000);

        t.setEnabled(false);
        QVERIFY(!t.isRunning());
        t.setInterval(300000);   // switched off: takes the interval, stays off
        QVERIFY(!t.isRunning());
        QCOMPARE(t.interval(), 300000);
        t.setEnabled(true);
        QVERIFY(t.remainingTime() > 290000);

        t.setInterval(0);        // zero stops it
        QVERIFY(!t.isRunning());
        QVERIFY(t.isEnabled());
    }
};

QTEST_GUILESS_MAIN(TstLongTimer)
#include "tst_longtimer.moc"
