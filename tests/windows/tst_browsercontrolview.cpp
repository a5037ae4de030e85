// SPDX-License-Identifier: GPL-3.0-or-later
// The corner window's page on Windows: the browser control's container (ATL's "AtlAxWin"
// window) lives inside the shown window, fills the page's area, follows its size and goes
// with the window; a page that cannot be loaded is reported and shows no window. Needs the
// real windows platform: the container is a native child window. (Under Wine the control
// itself shows nothing: there is no Gecko.)
#include "ad/BrowserControlView.h"
#include "ad/CornerAdWindow.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

const AdRequest kRequest{QStringLiteral("http://127.0.0.1:9/ad/WpRightBottomAd.asp?rnd=100"),
                         QRect(0, 0, 1024, 768), 30};

QString className(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return QString::fromWCharArray(name);
}

QSize clientSize(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    return QSize(r.right - r.left, r.bottom - r.top);
}

QSize devicePixels(const QWidget *widget)
{
    const qreal ratio = widget->devicePixelRatioF();
    return QSize(qRound(widget->width() * ratio), qRound(widget->height() * ratio));
}

// The page view of a shown corner window, with its container: made when loading starts,
// shown here whatever the page did.
BrowserControlView *shownView(CornerAdWindow &window)
{
    window.start();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return nullptr;
    return qobject_cast<BrowserControlView *>(window.view);
}

} // namespace

class TestBrowserControlView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void containerLivesInTheShownWindow()
    {
        CornerAdWindow window(kRequest);
        BrowserControlView *view = shownView(window);
        QVERIFY(view);
        const HWND container = view->container();
        QVERIFY2(container, "no browser control container: atl.dll or its window class missing");
        QCOMPARE(className(container), QStringLiteral("AtlAxWin"));
        // In the view's own window, which the flags of the tool window did not replace.
        QCOMPARE(GetParent(container), reinterpret_cast<HWND>(view->winId()));
        QVERIFY(IsChild(reinterpret_cast<HWND>(window.winId()), container));
        QVERIFY(IsWindowVisible(container));
        QCOMPARE(clientSize(container), devicePixels(view));
        QCOMPARE(view->size(), QSize(202, 137));
    }

    void containerFollowsTheSize()
    {
        CornerAdWindow window(kRequest);
        BrowserControlView *view = shownView(window);
        QVERIFY(view && view->container());
        window.setFixedSize(300, 200);
        QTRY_COMPARE(clientSize(view->container()), devicePixels(view));
        QCOMPARE(view->size(), QSize(300, 200));
    }

    void aPageThatCannotLoadShowsNoWindow()
    {
        // Nothing listens on port 9: the control reports a navigation error, and the window
        // ends the showing without ever being shown.
        CornerAdWindow window(kRequest);
        auto *view = qobject_cast<BrowserControlView *>(window.view);
        QVERIFY(view);
        QSignalSpy loaded(view, &PageView::loaded);
        QSignalSpy failed(view, &PageView::failed);
        QSignalSpy finished(&window, &CornerAdWindow::finished);
        window.start();
        QVERIFY2(view->container(), "no browser control container: atl.dll or its window class missing");
        QVERIFY(finished.wait(20000));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(loaded.count(), 0);
        QVERIFY(!window.pageShown());
        QVERIFY(!IsWindowVisible(reinterpret_cast<HWND>(window.winId())));
    }

    void containerGoesWithTheWindow()
    {
        HWND container = nullptr;
        {
            CornerAdWindow window(kRequest);
            BrowserControlView *view = shownView(window);
            QVERIFY(view);
            container = view->container();
            QVERIFY(container);
        }
        QVERIFY(!IsWindow(container));
    }
};

QTEST_MAIN(TestBrowserControlView)
#include "tst_browsercontrolview.moc"
