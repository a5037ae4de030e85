// SPDX-License-Identifier: GPL-3.0-or-later
// The corner window around its page, with a stand-in page that loads or fails when told:
// nothing is moved or shown before the page has loaded, the slide and the rest follow it,
// and a page that fails or takes too long ends the showing without a window.
#include "ad/CornerAdWindow.h"
#include "ad/PageView.h"
#include "tests/support/StandInPage.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// 1024 x 768 with a panel of 30 at the bottom.
const AdRequest kRequest{QStringLiteral("http://127.0.0.1:9/ad/WpRightBottomAd.asp?rnd=100"),
                         QRect(0, 0, 1024, 768), 30};

// Ticks the slide by hand until the rest begins; the top edge after each tick.
QList<int> slideToRest(CornerAdWindow &window)
{
    QList<int> tops;
    for (int tick = 0; tick < 200 && window.showTimer->isActive(); ++tick) {
        window.slideStep();
        tops << window.y();
    }
    return tops;
}

} // namespace

class TstCornerWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nothingShowsWhileThePageLoads()
    {
        auto *page = new StandInPage;
        CornerAdWindow window(kRequest, page, 10min);
        QSignalSpy finished(&window, &CornerAdWindow::finished);
        window.start();
        QCOMPARE(page->loads, 1);
        QTest::qWait(300);   // three ticks of the slide, had it started
        QVERIFY(!window.isVisible());
        QVERIFY(!window.testAttribute(Qt::WA_Moved));
        QVERIFY(!window.showTimer->isActive());
        QCOMPARE(finished.count(), 0);
        window.start();   // a second start loads nothing again
        QCOMPARE(page->loads, 1);
    }

    void slidesUpOnceLoaded()
    {
        auto *page = new StandInPage;
        CornerAdWindow window(kRequest, page, 10min);
        QSignalSpy finished(&window, &CornerAdWindow::finished);
        window.start();
        Q_EMIT page->loaded();
        QVERIFY(window.isVisible());
        QVERIFY(window.pageShown());
        QCOMPARE(window.pos(), QPoint(1024 - 202, 768));
        QVERIFY(window.showTimer->isActive());
        QVERIFY(!window.loadTimer->isActive());

        // A failure once the page shows (the page's own later navigation) does not cut the
        // showing short.
        Q_EMIT page->failed(QStringLiteral("a frame of the page"));
        QVERIFY(window.isVisible());

        const QList<int> tops = slideToRest(window);
        // On top of the panel by whole steps of 10, with whatever frame the platform adds;
        // one more tick starts the rest.
        const QRect frame = window.frameGeometry();
        const int target = 768 - frame.height() - 30;
        const int steps = (768 - target + 9) / 10;
        QCOMPARE(tops.size(), steps + 1);
        QCOMPARE(tops.last(), 768 - 10 * steps);
        QCOMPARE(frame.right(), 1023);
        QVERIFY(window.hideTimer->isActive());
        QCOMPARE(window.hideTimer->interval(), 5000);
        QCOMPARE(finished.count(), 0);

        window.hideTimerElapsed();
        QVERIFY(!window.isVisible());
        QCOMPARE(finished.count(), 1);
    }

    void endsWithoutAWindow_data()
    {
        QTest::addColumn<bool>("failAtOnce");
        QTest::addColumn<bool>("failLater");
        // No failure from the page: only the load bound ends it.
        QTest::newRow("the page fails") << false << true;
        QTest::newRow("the page fails as loading starts") << true << false;
        QTest::newRow("no answer within the bound") << false << false;
    }
    void endsWithoutAWindow()
    {
        QFETCH(bool, failAtOnce);
        QFETCH(bool, failLater);
        auto *page = new StandInPage(failAtOnce ? StandInPage::OnLoad::FailAtOnce : StandInPage::OnLoad::Wait);
        CornerAdWindow window(kRequest, page, 200ms);
        QSignalSpy finished(&window, &CornerAdWindow::finished);
        window.start();
        if (failLater)
            Q_EMIT page->failed(QStringLiteral("HTTP status 500"));
        QVERIFY(finished.count() == 1 || finished.wait(5000));
        QVERIFY(!window.isVisible());
        QVERIFY(!window.pageShown());

        // Whatever the page reports afterwards, the showing is over.
        Q_EMIT page->loaded();
        QTest::qWait(300);
        QVERIFY(!window.isVisible());
        QVERIFY(!window.testAttribute(Qt::WA_Moved));
        QCOMPARE(finished.count(), 1);
    }

    void aPageInTimeBeatsTheBound()
    {
        auto *page = new StandInPage;
        CornerAdWindow window(kRequest, page, 300ms);
        QSignalSpy finished(&window, &CornerAdWindow::finished);
        window.start();
        QTimer::singleShot(100ms, page, &PageView::loaded);
        QTRY_VERIFY(window.isVisible());
        QTest::qWait(500);   // past the bound
        QVERIFY(window.isVisible());
        QCOMPARE(finished.count(), 0);
    }
};

QTEST_MAIN(TstCornerWindow)
#include "tst_cornerwindow.moc"
