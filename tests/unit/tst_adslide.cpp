// SPDX-License-Identifier: GPL-3.0-or-later
// The corner window's place, its slide and the helper's command line, without the web engine.
#include "ad/AdCommandLine.h"
#include "ad/AdPlacement.h"
#include "ad/AdSlide.h"

#include <QtTest>
#include <functional>

namespace {

struct SlideRun {
    int ticksMoving = 0;   // ticks that moved the window
    int finalTop = 0;
    QList<int> tops;       // the top after each moving tick
};

// Runs the slide from its start until a tick leaves the window where it is; the outer
// height may change on the way (the frame arrives after the window is mapped).
SlideRun Run(const AdSlide &slide, const std::function<int(int tick)> &outerHeight)
{
    SlideRun run;
    int top = slide.startTop();
    for (int tick = 1; tick < 10000; ++tick) {
        const std::optional<int> next = slide.step(top, outerHeight(tick));
        if (!next)
            break;
        top = *next;
        ++run.ticksMoving;
        run.tops << top;
    }
    run.finalTop = top;
    return run;
}

} // namespace

class TstAdSlide : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void slide_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<int>("outerHeight");
        QTest::addColumn<int>("taskBar");
        QTest::addColumn<int>("startTop");
        QTest::addColumn<int>("finalTop");
        QTest::addColumn<int>("ticksMoving");

        const QRect xga(0, 0, 1024, 768);
        // 768 - 160 - 30 = 578, reached by the 19th tick; the 20th starts the rest.
        QTest::newRow("panel of 30 at the bottom") << xga << 160 << 30 << 768 << 578 << 19;
        // A side panel reserves nothing at the bottom: the window stops at the screen's edge.
        QTest::newRow("no panel at the bottom") << xga << 160 << 0 << 768 << 608 << 16;
        // 768 - 155 - 30 = 583: whole steps end 5 pixels above it.
        QTest::newRow("target between two steps") << xga << 155 << 30 << 768 << 578 << 19;
        QTest::newRow("screen below another") << QRect(0, 200, 1024, 768) << 160 << 30 << 968 << 778 << 19;
        // Never above the screen's top, whatever height is reported for the panel.
        QTest::newRow("panel as high as the screen") << xga << 160 << 768 << 768 << 0 << 77;
        QTest::newRow("window taller than the room") << QRect(0, 0, 1024, 100) << 160 << 30 << 100 << 0 << 10;
    }
    void slide()
    {
        QFETCH(QRect, screen);
        QFETCH(int, outerHeight);
        QFETCH(int, taskBar);
        QFETCH(int, startTop);
        QFETCH(int, finalTop);
        QFETCH(int, ticksMoving);

        const AdSlide slide(screen, taskBar);
        QCOMPARE(slide.startTop(), startTop);
        const SlideRun run = Run(slide, [=](int) { return outerHeight; });
        QCOMPARE(run.finalTop, finalTop);
        QCOMPARE(run.ticksMoving, ticksMoving);
        for (int i = 0; i + 1 < run.tops.size(); ++i)
            QCOMPARE(run.tops.at(i), startTop - (i + 1) * AdSlide::kStep);
        QVERIFY(run.finalTop >= screen.top());
        QVERIFY(run.finalTop <= slide.target(outerHeight));
        QVERIFY(run.finalTop > slide.target(outerHeight) - AdSlide::kStep);
    }

    void slideUsesTheFrameOnceItIsKnown()
    {
        // Mapped without a frame (137 high), framed from the third tick (158 high).
        const AdSlide slide(QRect(0, 0, 1280, 800), 30);
        const SlideRun run = Run(slide, [](int tick) { return tick < 3 ? 137 : 158; });
        QCOMPARE(run.finalTop, 610);   // 800 - 158 - 30 = 612
    }

    void flushRight_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<int>("rightInset");
        QTest::addColumn<int>("outerWidth");
        QTest::addColumn<int>("left");
        QTest::newRow("single screen") << QRect(0, 0, 1024, 768) << 0 << 204 << 820;
        QTest::newRow("screen right of another") << QRect(1280, 0, 1024, 768) << 0 << 204 << 2100;
        QTest::newRow("left of a panel at the right") << QRect(0, 0, 1024, 768) << 60 << 204 << 760;
        QTest::newRow("panel at the right, screen left of another") << QRect(-1024, 0, 1024, 768) << 60 << 204 << -264;
        QTest::newRow("no room left of the panel") << QRect(0, 0, 1024, 768) << 900 << 204 << 0;
    }
    void flushRight()
    {
        QFETCH(QRect, screen);
        QFETCH(int, rightInset);
        QFETCH(int, outerWidth);
        QFETCH(int, left);
        QCOMPARE(AdSlide(screen, 30, rightInset).left(outerWidth), left);
    }

    // Where the window rests for a taskbar at each edge, as the shell and the work area
    // report it, and that the slide then leaves it on the screen and clear of the bar.
    void restingPlace_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QRect>("monitor");   // native pixels; none: the taskbar is not reported
        QTest::addColumn<QRect>("bar");       // native pixels
        QTest::addColumn<int>("edge");        // ScreenEdge, or -1 when the shell does not say
        QTest::addColumn<bool>("autoHide");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("right");
        QTest::addColumn<QRect>("covered");   // what the bar covers once shown; none: unavoidable

        const QRect xga(0, 0, 1024, 768);
        const int bottom = int(ScreenEdge::Bottom), top = int(ScreenEdge::Top);
        const int left = int(ScreenEdge::Left), right = int(ScreenEdge::Right), unsaid = -1;
        const QRect none;

        QTest::newRow("at the bottom") << xga << QRect(0, 0, 1024, 728) << xga << QRect(0, 728, 1024, 40)
                                       << bottom << false << 40 << 0 << QRect(0, 728, 1024, 40);
        QTest::newRow("at the top") << xga << QRect(0, 40, 1024, 728) << xga << QRect(0, 0, 1024, 40) << top
                                    << false << 0 << 0 << QRect(0, 0, 1024, 40);
        // Not its height of 768 at the bottom: that would send the window to the screen's top.
        QTest::newRow("at the left") << xga << QRect(60, 0, 964, 768) << xga << QRect(0, 0, 60, 768) << left
                                     << false << 0 << 0 << QRect(0, 0, 60, 768);
        QTest::newRow("at the right") << xga << QRect(0, 0, 964, 768) << xga << QRect(964, 0, 60, 768) << right
                                      << false << 0 << 60 << QRect(964, 0, 60, 768);
        QTest::newRow("at the right, work area not told yet") << xga << xga << xga << QRect(964, 0, 60, 768)
                                                              << right << false << 0 << 60 << QRect(964, 0, 60, 768);
        QTest::newRow("edge not said, worked out") << xga << xga << xga << QRect(964, 0, 60, 768) << unsaid << false
                                                   << 0 << 60 << QRect(964, 0, 60, 768);
        QTest::newRow("edge not said, at the bottom") << xga << xga << xga << QRect(0, 738, 1024, 30) << unsaid
                                                      << false << 30 << 0 << QRect(0, 738, 1024, 30);
        // Auto-hidden: no work area reserved; it keeps the room it takes once it pops up.
        QTest::newRow("auto-hidden at the bottom, slid away") << xga << xga << xga << QRect(0, 766, 1024, 40)
                                                              << bottom << true << 48 << 0 << QRect(0, 728, 1024, 40);
        QTest::newRow("auto-hidden at the bottom, a thin strip") << xga << xga << xga << QRect(0, 766, 1024, 2)
                                                                 << bottom << true << 48 << 0 << QRect(0, 720, 1024, 48);
        QTest::newRow("auto-hidden at the bottom, shown, tall") << xga << xga << xga << QRect(0, 680, 1024, 88)
                                                                << bottom << true << 88 << 0 << QRect(0, 680, 1024, 88);
        QTest::newRow("auto-hidden at the right, a thin strip") << xga << xga << xga << QRect(1022, 0, 2, 768)
                                                                << right << true << 0 << 48 << QRect(976, 0, 48, 768);
        QTest::newRow("auto-hidden at the top") << xga << xga << xga << QRect(0, 0, 1024, 2) << top << true << 0 << 0
                                                << QRect(0, 0, 1024, 48);
        // Without a taskbar from the shell the work area alone speaks (every Linux desktop).
        QTest::newRow("none") << xga << xga << none << none << unsaid << false << 0 << 0 << none;
        QTest::newRow("panel at the bottom of the work area") << xga << QRect(0, 0, 1024, 738) << none << none
                                                              << unsaid << false << 30 << 0 << QRect(0, 738, 1024, 30);
        QTest::newRow("panels at the top and the bottom") << xga << QRect(0, 24, 1024, 714) << none << none
                                                          << unsaid << false << 30 << 0 << QRect(0, 738, 1024, 30);
        QTest::newRow("panel at the top of the work area") << xga << QRect(0, 24, 1024, 744) << none << none
                                                           << unsaid << false << 0 << 0 << QRect(0, 0, 1024, 24);
        QTest::newRow("panel at the left of the work area") << xga << QRect(48, 0, 976, 768) << none << none
                                                            << unsaid << false << 0 << 0 << QRect(0, 0, 48, 768);
        QTest::newRow("panel at the right of the work area") << xga << QRect(0, 0, 976, 768) << none << none
                                                             << unsaid << false << 0 << 48 << QRect(976, 0, 48, 768);
        QTest::newRow("no work area") << xga << QRect() << none << none << unsaid << false << 0 << 0 << none;
        QTest::newRow("work area off the screen") << xga << QRect(2000, 0, 100, 100) << none << none << unsaid
                                                  << false << 0 << 0 << none;
        // Hostile reports: the window still ends up on the screen.
        QTest::newRow("taskbar taller than the screen") << xga << xga << xga << QRect(0, -100, 1024, 1000) << bottom
                                                        << false << 768 << 0 << none;
        QTest::newRow("taskbar wider than the screen") << xga << xga << xga << QRect(-50, 0, 2000, 768) << right
                                                       << false << 0 << 1024 << none;
        QTest::newRow("auto-hidden taller than the screen") << xga << xga << xga << QRect(0, 766, 1024, 5000)
                                                            << bottom << true << 768 << 0 << none;
        // Several monitors: desktop coordinates that do not start at 0.
        QTest::newRow("screen right of another") << QRect(1280, 0, 1024, 768) << QRect(1280, 0, 1024, 728)
                                                 << QRect(1280, 0, 1024, 768) << QRect(1280, 728, 1024, 40) << bottom
                                                 << false << 40 << 0 << QRect(1280, 728, 1024, 40);
        QTest::newRow("screen above and left of another")
            << QRect(-1920, -1080, 1920, 1080) << QRect(-1920, -1080, 1872, 1080) << QRect(-1920, -1080, 1920, 1080)
            << QRect(-48, -1080, 48, 1080) << right << false << 0 << 48 << QRect(-48, -1080, 48, 1080);
        QTest::newRow("taskbar on the monitor below") << xga << xga << xga << QRect(0, 1728, 1024, 40) << bottom
                                                      << false << 0 << 0 << none;
        QTest::newRow("auto-hidden on the monitor to the right") << xga << xga << xga << QRect(1024, 766, 1280, 2)
                                                                 << bottom << true << 0 << 0 << none;
        // A scaled screen: the shell's pixels are not the desktop's (150 %, 125 %).
        QTest::newRow("scaled 150 %, taskbar at the right")
            << QRect(0, 0, 1280, 720) << QRect(0, 0, 1280, 720) << QRect(0, 0, 1920, 1080)
            << QRect(1830, 0, 90, 1080) << right << false << 0 << 60 << QRect(1220, 0, 60, 720);
        QTest::newRow("scaled 125 %, right of another")
            << QRect(1920, 0, 1536, 864) << QRect(1920, 0, 1536, 816) << QRect(1920, 0, 1920, 1080)
            << QRect(1920, 1020, 1920, 60) << bottom << false << 48 << 0 << QRect(1920, 816, 1536, 48);
    }
    void restingPlace()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, workArea);
        QFETCH(QRect, monitor);
        QFETCH(QRect, bar);
        QFETCH(int, edge);
        QFETCH(bool, autoHide);
        QFETCH(int, bottom);
        QFETCH(int, right);
        QFETCH(QRect, covered);

        AdScreen measured{screen, workArea, std::nullopt};
        if (!monitor.isNull()) {
            measured.taskbar = Taskbar{monitor, bar, std::nullopt, autoHide};
            if (edge >= 0)
                measured.taskbar->edge = ScreenEdge(edge);
        }
        const AdInsets insets = adInsets(measured);
        QCOMPARE(insets.bottom, bottom);
        QCOMPARE(insets.right, right);

        // The framed window of 204 x 160 pixels at rest.
        const AdSlide slide(screen, insets.bottom, insets.right);
        const SlideRun run = Run(slide, [](int) { return 160; });
        const QRect window(slide.left(204), run.finalTop, 204, 160);
        QVERIFY2(screen.contains(window), qPrintable(QStringLiteral("window at %1,%2").arg(window.x()).arg(window.y())));
        QVERIFY(!window.intersects(covered));
        if (covered.isNull()) {
            // Nothing to keep clear of, or nothing that could be: the bottom right corner, or
            // as far towards it as the screen allows.
            QCOMPARE(window.right() == screen.right(), insets.right == 0);
        }
    }

    void commandLineRoundTrip_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<int>("taskBar");
        QTest::addColumn<int>("right");
        QTest::newRow("bottom panel") << "http://127.0.0.1:8080/ad/WpRightBottomAd.asp?rnd=100"
                                      << QRect(0, 0, 1280, 800) << 30 << 0;
        QTest::newRow("right panel") << "http://127.0.0.1:8080/ad/WpRightBottomAd.asp?rnd=100"
                                     << QRect(0, 0, 1280, 800) << 0 << 62;
        QTest::newRow("no panel, offset screen") << "https://ad.example/ad/WpRightBottomAd.asp?rnd=100"
                                                 << QRect(-1920, 120, 1920, 1080) << 0 << 0;
        QTest::newRow("spaces and commas in the address") << "http://h/a b,c?x=1,2" << QRect(0, 0, 800, 600) << 24 << 7;
    }
    void commandLineRoundTrip()
    {
        QFETCH(QString, url);
        QFETCH(QRect, screen);
        QFETCH(int, taskBar);
        QFETCH(int, right);
        const AdRequest request{url, screen, taskBar, right};
        const std::optional<AdRequest> back = parseAdHelperArguments(adHelperArguments(request));
        QVERIFY(back);
        QCOMPARE(*back, request);
    }

    void commandLineWithoutRightInset()
    {
        // What a tray program from before the right inset hands a newer helper.
        const std::optional<AdRequest> request = parseAdHelperArguments(
            {QStringLiteral("http://h/ad"), QStringLiteral("--screen"), QStringLiteral("0,0,1024,768"),
             QStringLiteral("--taskbar"), QStringLiteral("30")});
        QVERIFY(request);
        QCOMPARE(request->taskBarHeight, 30);
        QCOMPARE(request->rightInset, 0);
    }

    void commandLineRejected_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QString url = QStringLiteral("http://127.0.0.1/ad/WpRightBottomAd.asp?rnd=100");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("address only") << QStringList{url};
        QTest::newRow("options swapped") << QStringList{url, "--taskbar", "30", "--screen", "0,0,1024,768"};
        QTest::newRow("three numbers") << QStringList{url, "--screen", "0,0,1024", "--taskbar", "30"};
        QTest::newRow("not a number") << QStringList{url, "--screen", "0,0,wide,768", "--taskbar", "30"};
        QTest::newRow("empty screen") << QStringList{url, "--screen", "0,0,0,768", "--taskbar", "30"};
        QTest::newRow("negative panel") << QStringList{url, "--screen", "0,0,1024,768", "--taskbar", "-5"};
        QTest::newRow("option for an address") << QStringList{"--screen", "--screen", "0,0,1024,768", "--taskbar", "30"};
        QTest::newRow("one too many") << QStringList{url, "--screen", "0,0,1024,768", "--taskbar", "30", "x"};
        QTest::newRow("right without a width") << QStringList{url, "--screen", "0,0,1024,768", "--taskbar", "30", "--right"};
        QTest::newRow("negative right") << QStringList{url, "--screen", "0,0,1024,768", "--taskbar", "30", "--right", "-1"};
        QTest::newRow("right not a number") << QStringList{url, "--screen", "0,0,1024,768", "--taskbar", "30", "--right", "x"};
        QTest::newRow("another option for right")
            << QStringList{url, "--screen", "0,0,1024,768", "--taskbar", "30", "--left", "60"};
        QTest::newRow("right before taskbar")
            << QStringList{url, "--screen", "0,0,1024,768", "--right", "60", "--taskbar", "30"};
    }
    void commandLineRejected()
    {
        QFETCH(QStringList, arguments);
        QVERIFY(!parseAdHelperArguments(arguments));
    }
};

QTEST_APPLESS_MAIN(TstAdSlide)
#include "tst_adslide.moc"
