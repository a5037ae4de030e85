// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestSupport.h"
#include "base/Errors.h"
#include "core/PictureList.h"

#include <QSet>
#include <QtTest>

namespace {

// Keeps the "stored" list in memory; counts saves and can be told to fail them.
class MemoryPicFile : public PictureList {
public:
    // Both copies start from the same entries, set straight on the members, so building a list
    // runs no load and no save. The cursor lives in the settings, not here.
    MemoryPicFile(Config &settings, QStringList entries) : PictureList(settings) { m_picList = entries; m_stored = entries; }
    QStringList loadPicList() override { return m_stored; }
    void savePicList(const QStringList &list) override
    {
        // The throw comes before either assignment, so a refused save leaves m_stored and
        // m_picList as they were. failedDeleteKeepsListAndFileInAgreement() rests on this order.
        if (failSaves)
            throw PictureListFileError(QStringLiteral("disk full"));
        // A save that succeeds changes the stored and the live list together, so a test may look
        // at either one afterwards.
        m_stored = list;
        m_picList = list;
    }
    QStringList picList() override { return m_picList; }
    void reloadPicList() override { m_picList = loadPicList(); }

    QStringList m_stored;
    // Looked at on each save, so a test can build the list normally and switch the failure on
    // later.
    bool failSaves = false;
};

// Gives n different paths by counting up from 'A': entries(3) is /p/A.jpg, /p/B.jpg, /p/C.jpg, and
// entries(0) is an empty list. They are plain strings; no such files are made.
QStringList entries(int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << QStringLiteral("/p/%1.jpg").arg(QChar(u'A' + i));
    return list;
}

} // namespace

// Checks the cursor rules and the edits of PictureList with the list held in memory. Each test
// makes its own TestHome, and with it its own settings, so a cursor or random flag set in one test
// can't reach the next.
class TstPicFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // "stored" is what the settings hold, "expected" what currentIndex() makes of it. With 3
    // entries the valid range is 0 to 2, so 7 reads as 2; anything below zero reads as -1, and so
    // does every value on an empty list.
    void currentIndexClamp_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("inside") << 3 << 1 << 1;
        QTest::newRow("past the end") << 3 << 7 << 2;
        QTest::newRow("minus one") << 3 << -1 << -1;
        QTest::newRow("below minus one reads as minus one") << 3 << -5 << -1;
        QTest::newRow("empty list") << 0 << 0 << -1;
        QTest::newRow("empty list, below minus one") << 0 << -3 << -1;
    }
    void currentIndexClamp()
    {
        QFETCH(int, count);
        QFETCH(int, stored);
        TestHome home;
        MemoryPicFile list(home.settings(), entries(count));
        // Written after the list is built, so the clamping has to happen when the cursor is read,
        // not once in the constructor.
        home.settings().setCurrentIndex(stored);
        QTEST(list.currentIndex(), "expected");
    }

    // A step starts from the clamped cursor, not the raw one. With 3 entries a stored 7 counts as
    // 2, so next wraps to 0 and prior gives 1. From -1, next gives the first entry and prior the
    // last.
    void sequentialSteps_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("afterNext");
        QTest::addColumn<int>("afterPrior");
        QTest::newRow("middle") << 3 << 1 << 2 << 0;
        QTest::newRow("wrap at the end") << 3 << 2 << 0 << 1;
        QTest::newRow("wrap at the start") << 3 << 0 << 1 << 2;
        QTest::newRow("one entry") << 1 << 0 << 0 << 0;
        QTest::newRow("stored past the end") << 3 << 7 << 0 << 1;
        QTest::newRow("stored minus one") << 3 << -1 << 0 << 2;
        QTest::newRow("stored below minus one") << 3 << -4 << 0 << 2;
    }
    void sequentialSteps()
    {
        QFETCH(int, count);
        QFETCH(int, stored);
        TestHome home;
        MemoryPicFile list(home.settings(), entries(count));

        home.settings().setCurrentIndex(stored);
        list.moveNext();
        QTEST(home.settings().currentIndex(), "afterNext");

        // The first step has overwritten the cursor, so it is put back. Without this the "middle"
        // row would step back from 2 and give 1 instead of 0.
        home.settings().setCurrentIndex(stored);
        list.movePrior();
        QTEST(home.settings().currentIndex(), "afterPrior");
    }

    void emptyListStoresNothing()
    {
        TestHome home;
        MemoryPicFile list(home.settings(), QStringList{});
        list.moveNext();
        list.movePrior();
        home.settings().setChangePicRandom(true);
        list.moveNext();
        // The whole file is compared: the flag set by the test is its one key, so neither the
        // sequential steps nor the random one wrote a CurrentIndex for an empty list.
        QCOMPARE(home.readFile(QStringLiteral("Wallpaper.ini")), QByteArray("[System]\nChangePicRandom=1\n"));
    }

    void randomStepsCoverTheList()
    {
        TestHome home;
        MemoryPicFile list(home.settings(), entries(3));
        home.settings().setChangePicRandom(true);
        // Uses the list's own draw, in both directions by turns. With even draws the chance that
        // 300 steps miss one of 3 entries is far below one in 10^50, so a failure here is not bad
        // luck.
        QSet<int> seen;
        for (int i = 0; i < 300; ++i) {
            (i % 2 ? list.moveNext() : list.movePrior());
            const int index = home.settings().currentIndex();
            QVERIFY(index >= 0 && index < 3);
            seen << index;
        }
        QCOMPARE(seen, (QSet<int>{0, 1, 2}));
    }

    // In random order both directions store what the draw gives, the current entry included,
    // and the draw is bounded by the list's length.
    void randomStepsTakeTheDraw()
    {
        TestHome home;
        MemoryPicFile list(home.settings(), entries(4));
        home.settings().setChangePicRandom(true);
        home.settings().setCurrentIndex(2);
        QList<qint32> bounds;
        // Equal to the stored cursor on purpose: the first step draws the entry it already stands
        // on and must stay there rather than draw again. The lambda holds this variable by
        // reference, so changing it later changes the second draw.
        qint32 next = 2;
        list.setRandomDraw([&](qint32 bound) {
            bounds << bound;
            return next;
        });
        list.moveNext();
        QCOMPARE(home.settings().currentIndex(), 2);
        next = 0;
        list.movePrior();
        QCOMPARE(home.settings().currentIndex(), 0);
        // Two bounds for two steps: each step draws exactly once.
        QCOMPARE(bounds, (QList<qint32>{4, 4}));
    }

    // Several steps at once, one per monitor: the indexes stepped onto and the cursor after
    // the last. In random order a draw picks among the entries not drawn yet in that step.
    void stepsByCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("random");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QList<qint32>>("draws");
        QTest::addColumn<QList<qint32>>("visited");
        QTest::addColumn<QList<qint32>>("bounds");   // of the draws
        using L = QList<qint32>;
        QTest::newRow("forward") << 5 << 1 << false << true << 3 << L{} << L{2, 3, 4} << L{};
        QTest::newRow("forward over the end") << 5 << 3 << false << true << 3 << L{} << L{4, 0, 1} << L{};
        QTest::newRow("back over the start") << 5 << 1 << false << false << 2 << L{} << L{0, 4} << L{};
        QTest::newRow("back from minus one") << 3 << -1 << false << false << 2 << L{} << L{2, 1} << L{};
        // Sequential steps simply go on round the list, so an entry can come up twice in one call.
        QTest::newRow("more steps than entries") << 2 << 0 << false << true << 3 << L{} << L{1, 0, 1} << L{};
        // A draw is a position among the entries left over. Draw 1 from {0,1,2,3} takes 1, draw 1
        // from {0,2,3} takes 2, draw 0 from {0,3} takes 0, while the bound shrinks from 4 to 2.
        QTest::newRow("random, distinct") << 4 << 0 << true << true << 3 << L{1, 1, 0} << L{1, 2, 0} << L{4, 3, 2};
        QTest::newRow("random back, distinct") << 4 << 0 << true << false << 2 << L{3, 2} << L{3, 2} << L{4, 3};
        // After two draws both entries are used up, so the third draws from the full list again
        // and its bound is back at 2.
        QTest::newRow("random, more draws than entries") << 2 << 0 << true << true << 3 << L{1, 0, 1} << L{1, 0, 1}
                                                         << L{2, 1, 2};
    }
    void stepsByCount()
    {
        QFETCH(int, count);
        QFETCH(int, stored);
        QFETCH(bool, random);
        QFETCH(bool, forward);
        QFETCH(int, steps);
        QFETCH(QList<qint32>, draws);
        QFETCH(QList<qint32>, visited);
        TestHome home;
        MemoryPicFile list(home.settings(), entries(count));
        home.settings().setChangePicRandom(random);
        home.settings().setCurrentIndex(stored);
        QList<qint32> bounds;
        list.setRandomDraw([&](qint32 bound) {
            bounds << bound;
            // takeFirst() needs a non-empty list, so a row must script every draw its steps ask
            // for. The sequential rows script none, because they expect no draw.
            return draws.takeFirst();
        });
        QCOMPARE(forward ? list.moveNext(steps) : list.movePrior(steps), visited);
        // last() needs at least one visited entry, so a row with zero steps would not fit this
        // check.
        QCOMPARE(home.settings().currentIndex(), visited.last());
        QTEST(bounds, "bounds");
    }

    // One step by count is the single step: the same cursor and the same bytes in the file.
    void oneStepByCountIsTheSingleStep_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("forward");
        QTest::newRow("next, hand-edited file") << QByteArray("[ system ]\r\ncurrentindex = 0x2\r\n") << true;
        QTest::newRow("prior, below minus one") << QByteArray("[System]\nCurrentIndex=-4\n") << false;
        QTest::newRow("next, random") << QByteArray("[System]\nChangePicRandom=1\nCurrentIndex=1\n") << true;
        // A null array, unlike an empty one, means that no settings file is written at all.
        QTest::newRow("no file") << QByteArray() << true;
    }
    void oneStepByCountIsTheSingleStep()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, forward);
        QByteArray written[2];
        for (int byCount = 0; byCount < 2; ++byCount) {
            // A fresh folder for each pass, so that the second starts from the same file as the
            // first and not from its result.
            TestHome home;
            if (!ini.isNull())
                home.writeFile(QStringLiteral("Wallpaper.ini"), ini);
            MemoryPicFile list(home.settings(), entries(4));
            // Depends on the bound alone, so both passes draw alike: 4 entries give index 2.
            list.setRandomDraw([](qint32 bound) { return bound - 2; });
            if (byCount)
                forward ? list.moveNext(1) : list.movePrior(1);
            else
                forward ? list.moveNext() : list.movePrior();
            written[byCount] = home.readFile(QStringLiteral("Wallpaper.ini"));
        }
        QCOMPARE(written[1], written[0]);
    }

    // The result ends with the index itself and runs in list order, wrapping backwards: index 1 of
    // 5 with 3 wanted gives 4, 0, 1. It never holds more indexes than the list has entries.
    void entriesEndingAt_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<QList<qint32>>("expected");
        using L = QList<qint32>;
        QTest::newRow("inside") << 5 << 3 << 3 << L{1, 2, 3};
        QTest::newRow("wraps before the first") << 5 << 1 << 3 << L{4, 0, 1};
        QTest::newRow("shorter list, each once") << 2 << 1 << 3 << L{0, 1};
        QTest::newRow("no cursor") << 3 << -1 << 2 << L{};
        QTest::newRow("empty list") << 0 << 0 << 2 << L{};
    }
    void entriesEndingAt()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(int, wanted);
        TestHome home;
        MemoryPicFile list(home.settings(), entries(count));
        QTEST(list.entriesEndingAt(index, wanted), "expected");
    }

    void deleteCurrent_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("current");
        const QStringList abc = entries(3);
        QTest::newRow("middle") << 1 << QStringList{abc[0], abc[2]} << 1;
        QTest::newRow("last, cursor then clamps") << 2 << QStringList{abc[0], abc[1]} << 1;
        // 9 is clamped to 2, so the third entry goes; two are left, and the same stored 9 then
        // reads as 1.
        QTest::newRow("stored past the end removes the last") << 9 << QStringList{abc[0], abc[1]} << 1;
    }
    void deleteCurrent()
    {
        QFETCH(int, stored);
        TestHome home;
        MemoryPicFile list(home.settings(), entries(3));
        home.settings().setCurrentIndex(stored);
        list.deleteCurrent();
        QTEST(list.m_stored, "after");
        QTEST(list.picList(), "after");
        QCOMPARE(home.settings().currentIndex(), stored);   // the stored cursor is not touched
        QTEST(list.currentIndex(), "current");
    }

    void duplicatesAreKeptAndVisited()
    {
        TestHome home;
        MemoryPicFile list(home.settings(), {QStringLiteral("/a"), QStringLiteral("/a")});
        list.moveNext();
        QCOMPARE(list.item(list.currentIndex()), QStringLiteral("/a"));
        // Both entries are the same text, so it is the index that shows the step reached the
        // second one.
        QCOMPARE(list.currentIndex(), 1);
    }

    void deleteOnEmptyListRaisesIndexError()
    {
        TestHome home;
        MemoryPicFile list(home.settings(), QStringList{});
        try {
            list.deleteCurrent();
            QFAIL("no exception");
        } catch (const ListIndexError &e) {
            // The number in the message is the -1 that currentIndex() gives for an empty list.
            QCOMPARE(e.message(), QStringLiteral("List index out of bounds (-1)"));
        }
    }

    void failedDeleteKeepsListAndFileInAgreement()
    {
        TestHome home;
        MemoryPicFile list(home.settings(), entries(3));
        list.failSaves = true;
        QVERIFY_THROWS_EXCEPTION(PictureListFileError, list.deleteCurrent());
        // The entry may leave the live list only once the save has succeeded, so deleteCurrent()
        // must not shorten it beforehand.
        QCOMPARE(list.picList(), entries(3));
        QCOMPARE(list.m_stored, entries(3));
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstPicFile)
#include "tst_picturelist.moc"
