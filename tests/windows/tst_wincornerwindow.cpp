// SPDX-License-Identifier: GPL-3.0-or-later
// The corner window on the real windows platform, with Windows' own frame around it: once its
// page has loaded it slides up from below the primary screen into the bottom right corner,
// flush right, on top of a taskbar of 30, and closes after its rest. The page is a stand-in
// (Wine has no Gecko: no real page ever loads here).
#include "ad/CornerAdWindow.h"
#include "tests/support/StandInPage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>
#include <qt_windows.h>

namespace {

constexpr int kTaskBar = 30;

QRect windowRect(const QWidget &window)
{
    RECT r{};
    GetWindowRect(reinterpret_cast<HWND>(window.winId()), &r);
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

} // namespace

class TestWinCornerWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void slidesIntoTheCornerOnceLoaded()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        auto *page = new StandInPage;
        CornerAdWindow window({QStringLiteral("http://127.0.0.1:9/ad"), screen, kTaskBar}, page,
                              CornerAdWindow::kLoadBound);
        QSignalSpy finished(&window, &CornerAdWindow::finished);
        window.start();
        QTest::qWait(300);
        QVERIFY(!window.isVisible());

        Q_EMIT page->loaded();
        QVERIFY(window.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Slides at 10 pixels a tenth of a second; the rest begins within the screen's height.
        QTRY_VERIFY_WITH_TIMEOUT(window.hideTimer->isActive(), 100 * (screen.height() / 10 + 20));
        const QRect frame = window.frameGeometry();
        const QRect native = windowRect(window);
        QVERIFY2(frame.bottom() <= screen.bottom() - kTaskBar && frame.bottom() > screen.bottom() - kTaskBar - 10,
                 qPrintable(QStringLiteral("frame bottom %1, screen bottom %2").arg(frame.bottom()).arg(screen.bottom())));
        QCOMPARE(frame.right(), screen.right());
        // What the system reports of the window lies where Qt put its frame, up to the side
        // borders Windows 10 and 11 draw invisibly (Wine draws them).
        QVERIFY2(qAbs(native.right() - screen.right()) <= 4 && native.bottom() <= screen.bottom() - kTaskBar + 4,
                 qPrintable(QStringLiteral("system's window rect %1,%2 %3x%4").arg(native.x()).arg(native.y())
                                .arg(native.width()).arg(native.height())));
        QCOMPARE(window.size(), QSize(202, 137));

        QVERIFY(finished.wait(10000));
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TestWinCornerWindow)
#include "tst_wincornerwindow.moc"
