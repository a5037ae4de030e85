// The corner window's slide and the helper's command line, without the web engine.
#include "ad/AdCommandLine.h"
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
        QTest::addColumn<int>("outerWidth");
        QTest::addColumn<int>("left");
        QTest::newRow("single screen") << QRect(0, 0, 1024, 768) << 204 << 820;
        QTest::newRow("screen right of another") << QRect(1280, 0, 1024, 768) << 204 << 2100;
    }
    void flushRight()
    {
        QFETCH(QRect, screen);
        QFETCH(int, outerWidth);
        QFETCH(int, left);
        QCOMPARE(AdSlide(screen, 30).left(outerWidth), left);
    }

    void commandLineRoundTrip_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<int>("taskBar");
        QTest::newRow("bottom panel") << "http://127.0.0.1:8080/ad/WpRightBottomAd.asp?rnd=100"
                                      << QRect(0, 0, 1280, 800) << 30;
        QTest::newRow("no panel, offset screen") << "https://ad.example/ad/WpRightBottomAd.asp?rnd=100"
                                                 << QRect(-1920, 120, 1920, 1080) << 0;
        QTest::newRow("spaces and commas in the address") << "http://h/a b,c?x=1,2" << QRect(0, 0, 800, 600) << 24;
    }
    void commandLineRoundTrip()
    {
        QFETCH(QString, url);
        QFETCH(QRect, screen);
        QFETCH(int, taskBar);
        const AdRequest request{url, screen, taskBar};
        const std::optional<AdRequest> back = parseAdHelperArguments(adHelperArguments(request));
        QVERIFY(back);
        QCOMPARE(back->url, url);
        QCOMPARE(back->screen, screen);
        QCOMPARE(back->taskBarHeight, taskBar);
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
    }
    void commandLineRejected()
    {
        QFETCH(QStringList, arguments);
        QVERIFY(!parseAdHelperArguments(arguments));
    }
};

QTEST_APPLESS_MAIN(TstAdSlide)
#include "tst_adslide.moc"
