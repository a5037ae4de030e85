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
    MemoryPicFile(Config &settings, QStringList entries) : PictureList(settings) { m_picList = entries; m_stored = entries; }
    QStringList loadPicList() override { return m_stored; }
    void savePicList(const QStringList &list) override
    {
        if (failSaves)
            throw PictureListFileError(QStringLiteral("disk full"));
        m_stored = list;
        m_picList = list;
    }
    QStringList picList() override { return m_picList; }
    void reloadPicList() override { m_picList = loadPicList(); }

    QStringList m_stored;
    bool failSaves = false;
};

QStringList entries(int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << QStringLiteral("/p/%1.jpg").arg(QChar(u'A' + i));
    return list;
}

} // namespace

class TstPicFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        home.settings().setCurrentIndex(stored);
        QTEST(list.currentIndex(), "expected");
    }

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
        QCOMPARE(home.readFile(QStringLiteral("Wallpaper.ini")), QByteArray("[System]\nChangePicRandom=1\n"));
    }

    void randomStepsCoverTheList()
    {
        TestHome home;
        MemoryPicFile list(home.settings(), entries(3));
        home.settings().setChangePicRandom(true);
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
        QCOMPARE(bounds, (QList<qint32>{4, 4}));
    }

    void deleteCurrent_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("current");
        const QStringList abc = entries(3);
        QTest::newRow("middle") << 1 << QStringList{abc[0], abc[2]} << 1;
        QTest::newRow("last, cursor then clamps") << 2 << QStringList{abc[0], abc[1]} << 1;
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
            QCOMPARE(e.message(), QStringLiteral("List index out of bounds (-1)"));
        }
    }

    void failedDeleteKeepsListAndFileInAgreement()
    {
        TestHome home;
        MemoryPicFile list(home.settings(), entries(3));
        list.failSaves = true;
        QVERIFY_THROWS_EXCEPTION(PictureListFileError, list.deleteCurrent());
        QCOMPARE(list.picList(), entries(3));
        QCOMPARE(list.m_stored, entries(3));
    }
};

QTEST_GUILESS_MAIN(TstPicFile)
#include "tst_picturelist.moc"
