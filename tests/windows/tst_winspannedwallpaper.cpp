// SPDX-License-Identifier: GPL-3.0-or-later
// A picture per monitor on a shell without IDesktopWallpaper (Wine): the real engine steps
// once over the real Windows back end and leaves one "Wallpaper.bmp" of the virtual screen,
// each monitor's part its own picture, recorded in the profile with the span style. The
// monitors are two made-up ones, so the layout does not depend on the X server Wine runs on;
// everything else goes to the system.

#include "DesktopRegistry.h"
#include "tests/support/TestSupport.h"
#include "core/WallpaperEngine.h"
#include "platform/windows/SystemParametersWallpaper.h"
#include "platform/windows/WinHandle.h"

#include <QDir>
#include <QImage>
#include <QtTest>

#include <optional>

namespace {

// The system's wallpaper calls with monitors() of the test's own.
class MonitorsOf final : public DesktopWallpaper {
public:
    MonitorsOf(DesktopWallpaper &system, QList<Monitor> monitors) : m_system(system), m_monitors(std::move(monitors)) {}

    bool setWallpaper(const QString &file) override { return m_system.setWallpaper(file); }
    QString name() const override { return m_system.name(); }
    bool restoreKeptWallpaper() override { return m_system.restoreKeptWallpaper(); }
    QList<Monitor> monitors() override { return m_monitors; }
    bool placesPicture(PicturePosition position) const override { return m_system.placesPicture(position); }
    bool setWallpaper(const QString &file, PicturePosition position) override
    {
        return m_system.setWallpaper(file, position);
    }
    bool setsEachMonitor() const override { return m_system.setsEachMonitor(); }
    bool setMonitorWallpapers(const QList<MonitorWallpaper> &wallpapers, PicturePosition position) override
    {
        return m_system.setMonitorWallpapers(wallpapers, position);
    }
    bool setSpannedWallpaper(const QString &file) override { return m_system.setSpannedWallpaper(file); }

private:
    DesktopWallpaper &m_system;
    QList<Monitor> m_monitors;
};

const QList<QColor> kColours = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

} // namespace

class TstWinSpannedWallpaper : public QObject {
    Q_OBJECT

private:
    QString m_before;
    std::optional<QString> m_styleBefore;
    std::optional<QString> m_tileBefore;

private Q_SLOTS:
    void initTestCase()
    {
        m_before = SystemParametersWallpaper::currentWallpaper();
        m_styleBefore = desktopValue(L"WallpaperStyle");
        m_tileBefore = desktopValue(L"TileWallpaper");
    }

    void cleanupTestCase()
    {
        // Whatever was there before (Wine's prefix is shared with the other tests).
        ::SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t *>(win::wide(m_before)),
                                SPIF_UPDATEINIFILE);
        setDesktopValue(L"WallpaperStyle", m_styleBefore);
        setDesktopValue(L"TileWallpaper", m_tileBefore);
    }

    // Four solid pictures, the cursor at the first: a step takes the second for the first
    // monitor listed and the third for the other. The bitmap spans the virtual screen from
    // its top left corner, so a monitor left of the primary one comes first in it.
    void stepComposesTheVirtualScreen_data()
    {
        QTest::addColumn<QList<Monitor>>("monitors");
        QTest::addColumn<int>("leftPicture");
        QTest::addColumn<int>("rightPicture");
        const QRect left(0, 0, 64, 48);
        QTest::newRow("primary on the left")
            << QList<Monitor>{{QStringLiteral("\\\\.\\DISPLAY1"), left, true},
                              {QStringLiteral("\\\\.\\DISPLAY2"), left.translated(64, 0), false}}
            << 1 << 2;
        QTest::newRow("primary on the right")
            << QList<Monitor>{{QStringLiteral("\\\\.\\DISPLAY1"), left, true},
                              {QStringLiteral("\\\\.\\DISPLAY2"), left.translated(-64, 0), false}}
            << 2 << 1;
    }
    void stepComposesTheVirtualScreen()
    {
        QFETCH(QList<Monitor>, monitors);
        QFETCH(int, leftPicture);
        QFETCH(int, rightPicture);

        SystemParametersWallpaper system;
        if (system.setsEachMonitor())
            QSKIP("the shell has IDesktopWallpaper: each monitor gets a bitmap of its own (tst_winwallpaper)");
        MonitorsOf desktop(system, monitors);

        TestHome home;
        home.settings().setRunTimes(1);
        QStringList pictures;
        for (qsizetype i = 0; i < kColours.size(); ++i) {
            const QString path = home.file(QStringLiteral("pics/%1.png").arg(i));
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QImage image(16, 8, QImage::Format_RGB32);
            image.fill(kColours[i]);
            QVERIFY(image.save(path, "PNG"));
            pictures << path;
        }
        PictureListFile::writeListFile(home.file(QStringLiteral("PictureList.xml")), pictures);
        home.settings().setPicPerMonitor(true);
        WallpaperEngine engine(desktop, home.settings(), home.files(), home.codecs());
        QStringList notices;
        engine.onShowMessage = [&notices](const QString &m) { notices << m; };
        engine.setCurrentIndex(0);
        // Placements a plain change would leave as they are.
        setDesktopValue(L"WallpaperStyle", QStringLiteral("10"));
        setDesktopValue(L"TileWallpaper", QStringLiteral("1"));

        engine.nextPicture();

        QVERIFY2(notices.isEmpty(), qPrintable(notices.join(QLatin1Char('\n'))));
        QCOMPARE(engine.currentIndex(), 2);
        const QString bitmap = QDir::toNativeSeparators(engine.bitmapFileName());
        QCOMPARE(SystemParametersWallpaper::currentWallpaper(), bitmap);
        const QString none = QStringLiteral("(none)");
        QCOMPARE(desktopValue(L"Wallpaper").value_or(none), bitmap);
        QCOMPARE(desktopValue(L"WallpaperStyle").value_or(none), QStringLiteral("22"));
        QCOMPARE(desktopValue(L"TileWallpaper").value_or(none), QStringLiteral("0"));

        const QImage shown(engine.bitmapFileName(), "BMP");
        QCOMPARE(shown.size(), QSize(128, 48));
        for (const int x : {0, 32, 63, 64, 96, 127}) {
            for (const int y : {0, 24, 47}) {
                const QColor want = kColours[x < 64 ? leftPicture : rightPicture];
                QVERIFY2(shown.pixelColor(x, y) == want,
                         qPrintable(QStringLiteral("(%1, %2) is %3, not %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(shown.pixelColor(x, y).name(), want.name())));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TstWinSpannedWallpaper)
#include "tst_winspannedwallpaper.moc"
