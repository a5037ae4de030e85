// SPDX-License-Identifier: GPL-3.0-or-later
// The natural order of names: numbers by value, letters without regard to case, and a
// tie-break that leaves only identical names equal.

#include "core/NaturalOrder.h"

#include <QtTest>

#include <algorithm>

// Checks naturalCompare pair by pair from a table and naturalLess by sorting a list. Each table
// row runs in both directions, so a comparison that is right one way and wrong the other fails.
// Only the sign of a result is looked at, never its size. The sort test then shows that the
// pairwise rules fit together into one order for mixed names. No test needs an application object
// or leaves anything behind for the next.
class TstNaturalOrder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");   // sign of naturalCompare(a, b)
        QTest::newRow("numbers by value") << "2.jpg" << "10.jpg" << -1;
        QTest::newRow("numbers inside names") << "img9b" << "img10a" << -1;
        QTest::newRow("second number decides") << "a1-10" << "a1-9" << 1;
        // 20 digits against 21, both above the largest 64-bit value (18446744073709551615), so a
        // comparison that converts the digits to an integer would overflow here.
        QTest::newRow("longer than 64 bits") << "99999999999999999999" << "100000000000000000000" << -1;
        QTest::newRow("full-width digits are numbers") << QStringLiteral("图１２") << QStringLiteral("图3") << 1;
        QTest::newRow("Chinese names with numbers") << QStringLiteral("夏天2") << QStringLiteral("夏天10") << -1;
        QTest::newRow("letters without case") << "apple" << "Banana" << -1;
        QTest::newRow("non-ASCII letters without case") << QStringLiteral("Ärger2") << QStringLiteral("ärger10") << -1;
        QTest::newRow("prefix first") << "a" << "a1" << -1;
        QTest::newRow("name before its numbered copy") << "a.jpg" << "a1.jpg" << -1;
        QTest::newRow("digit against letter by character") << "1a" << "a1" << -1;
        QTest::newRow("identical") << "x10.jpg" << "x10.jpg" << 0;
        QTest::newRow("empty") << "" << "" << 0;
        QTest::newRow("empty first") << "" << "a" << -1;
        QTest::newRow("tie: more zero padding first") << "img007" << "img7" << -1;
        // The two tie rules disagree here: upper case first would put A07 ahead, but a007 has more
        // padding and that is asked first.
        QTest::newRow("tie: padding before case") << "A07" << "a007" << 1;
        QTest::newRow("tie: upper case first") << "A.jpg" << "a.jpg" << -1;
        QTest::newRow("zeros only") << "000" << "0" << -1;
        QTest::newRow("zero against one") << "00" << "1" << -1;
    }
    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const int forward = naturalCompare(a, b);
        const int backward = naturalCompare(b, a);
        // Reduces any result to -1, 0 or 1: for 7 this is 1 - 0 = 1, for -7 it is 0 - 1 = -1.
        QCOMPARE((forward > 0) - (forward < 0), order);
        QCOMPARE((backward > 0) - (backward < 0), -order);   // antisymmetric
    }

    // The sort a folder gets: the same result from any starting order.
    void sortIsTotal()
    {
        // std::sort is not stable, so pairs such as "01.jpg" and "1.jpg" keep this order only if
        // the comparison never calls two different names equal.
        const QStringList sorted{"01.jpg", "1.jpg", "2.jpg", "10.jpg", "A.jpg", "a.jpg", "a2.jpg",
                                 "a10.jpg", "B", "b1", "img 2", "img2", "img12"};
        QStringList shuffled = sorted;
        std::reverse(shuffled.begin(), shuffled.end());
        for (int round = 0; round < 3; ++round) {
            // The rotation carries over from round to round: with 13 names the reversed list is
            // sorted from offsets 5, 10 and 2.
            std::rotate(shuffled.begin(), shuffled.begin() + 5, shuffled.end());
            QStringList result = shuffled;
            std::sort(result.begin(), result.end(), [](const QString &x, const QString &y) { return naturalLess(x, y); });
            QCOMPARE(result, sorted);
        }
    }
};

QTEST_APPLESS_MAIN(TstNaturalOrder)
#include "tst_naturalorder.moc"
