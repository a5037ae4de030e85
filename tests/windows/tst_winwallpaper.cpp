// SPDX-License-Identifier: GPL-3.0-or-later
// The wallpaper call read back two ways: from the system (SPI_GETDESKWALLPAPER) and from the
// user's profile, where SPIF_UPDATEINIFILE keeps it (HKCU\Control Panel\Desktop "Wallpaper");
// the placement each call leaves in the profile; the monitors against the system's own
// metrics; a picture per monitor where the shell has IDesktopWallpaper.

#include "DesktopRegistry.h"
#include "platform/windows/SystemParametersWallpaper.h"
#include "platform/windows/WinHandle.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <shobjidl.h>

#include <optional>

namespace {

// A 2 x 2 picture as a 24-bit bitmap file.
QByteArray smallBitmap()
{
    QByteArray bmp(54 + 2 * 8, '\0');
    const auto put32 = [&bmp](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, quint32(bmp.size()));
    put32(10, 54);       // pixels after both headers
    put32(14, 40);       // BITMAPINFOHEADER
    put32(18, 2);        // width
    put32(22, 2);        // height
    bmp[26] = 1;         // planes
    bmp[28] = 24;        // bits per pixel
    put32(34, 2 * 8);    // rows of 6 bytes padded to 8
    for (int i = 54; i < bmp.size(); ++i)
        bmp[i] = char(0x80);
    return bmp;
}

bool writeBitmap(const QString &file)
{
    QFile f(file);
    return QDir().mkpath(QFileInfo(file).absolutePath()) && f.open(QIODevice::WriteOnly) &&
           f.write(smallBitmap()) == smallBitmap().size();
}

QString profileWallpaper()
{
    return desktopValue(L"Wallpaper").value_or(QStringLiteral("(unreadable)"));
}

QString systemPath(const QString &file)
{
    return QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

QRect virtualScreen()
{
    return QRect(::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
                 ::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

} // namespace

class TstWinWallpaper : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_before;
    std::optional<QString> m_styleBefore;
    std::optional<QString> m_tileBefore;

private Q_SLOTS:
    void initTestCase()
    {
        // Real pixels, as the program sees them: Qt makes it per-monitor DPI aware.
        ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        m_before = SystemParametersWallpaper::currentWallpaper();
        m_styleBefore = desktopValue(L"WallpaperStyle");
        m_tileBefore = desktopValue(L"TileWallpaper");
    }

    void cleanupTestCase()
    {
        // Whatever was there before (Wine's prefix is shared with the other tests).
        SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t *>(win::wide(m_before)), SPIF_UPDATEINIFILE);
        setDesktopValue(L"WallpaperStyle", m_styleBefore);
        setDesktopValue(L"TileWallpaper", m_tileBefore);
    }

    void setAndReadBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("relative");
        QTest::newRow("plain") << QStringLiteral("Wallpaper.bmp") << false;
        QTest::newRow("blanks") << QStringLiteral("My Pictures/Wallpaper.bmp") << false;
        // Outside the ANSI code page: only the wide call can name it.
        QTest::newRow("chinese") << QStringLiteral("壁纸/Wallpaper.bmp") << false;
        QTest::newRow("relative") << QStringLiteral("Wallpaper.bmp") << true;
    }
    void setAndReadBack()
    {
        QFETCH(QString, name);
        QFETCH(bool, relative);
        const QString file = m_dir.path() + QLatin1Char('/') + name;
        QVERIFY(writeBitmap(file));

        const QString expected = systemPath(file);
        const QString savedCurrent = QDir::currentPath();
        if (relative)
            QDir::setCurrent(m_dir.path());
        SystemParametersWallpaper wallpaper;
        const bool set = wallpaper.setWallpaper(relative ? name : file);
        QDir::setCurrent(savedCurrent);
        QVERIFY(set);
        QCOMPARE(SystemParametersWallpaper::currentWallpaper(), expected);
        QCOMPARE(profileWallpaper(), expected);
    }

    // The placement SPI_SETDESKWALLPAPER reads from the profile, written before the call;
    // the plain call leaves what is there (values no call writes, "7", show it).
    void placement_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("tile");
        QTest::newRow("fill") << QStringLiteral("fill") << QStringLiteral("10") << QStringLiteral("0");
        QTest::newRow("fit") << QStringLiteral("fit") << QStringLiteral("6") << QStringLiteral("0");
        QTest::newRow("stretch") << QStringLiteral("stretch") << QStringLiteral("2") << QStringLiteral("0");
        QTest::newRow("center") << QStringLiteral("center") << QStringLiteral("0") << QStringLiteral("0");
        QTest::newRow("tile") << QStringLiteral("tile") << QStringLiteral("0") << QStringLiteral("1");
        QTest::newRow("spanned") << QStringLiteral("span") << QStringLiteral("22") << QStringLiteral("0");
        QTest::newRow("plain") << QStringLiteral("plain") << QStringLiteral("7") << QStringLiteral("7");
    }
    void placement()
    {
        QFETCH(QString, call);
        QFETCH(QString, style);
        QFETCH(QString, tile);
        const QString file = m_dir.path() + QStringLiteral("/placement/") + call + QStringLiteral(".bmp");
        QVERIFY(writeBitmap(file));
        setDesktopValue(L"WallpaperStyle", QStringLiteral("7"));
        setDesktopValue(L"TileWallpaper", QStringLiteral("7"));

        const QHash<QString, PicturePosition> positions{
            {QStringLiteral("fill"), PicturePosition::Fill},
            {QStringLiteral("fit"), PicturePosition::Fit},
            {QStringLiteral("stretch"), PicturePosition::Stretch},
            {QStringLiteral("center"), PicturePosition::Center},
            {QStringLiteral("tile"), PicturePosition::Tile},
        };
        SystemParametersWallpaper wallpaper;
        if (call == QLatin1String("span")) {
            QVERIFY(wallpaper.setSpannedWallpaper(file));
        } else if (call == QLatin1String("plain")) {
            QVERIFY(wallpaper.setWallpaper(file));
        } else {
            QVERIFY(wallpaper.placesPicture(positions.value(call)));
            QVERIFY(wallpaper.setWallpaper(file, positions.value(call)));
        }
        QCOMPARE(desktopValue(L"WallpaperStyle"), style);
        QCOMPARE(desktopValue(L"TileWallpaper"), tile);
        QCOMPARE(SystemParametersWallpaper::currentWallpaper(), systemPath(file));
        QCOMPARE(profileWallpaper(), systemPath(file));
    }

    // What the system's metrics say of the same monitors: how many, the primary one at the
    // origin with the size of "the screen", all of them filling the virtual screen.
    void monitorsAsTheSystemCounts()
    {
        SystemParametersWallpaper wallpaper;
        const QList<Monitor> monitors = wallpaper.monitors();
        qInfo() << "monitors:" << monitors.size() << "virtual screen" << virtualScreen();
        QCOMPARE(monitors.size(), ::GetSystemMetrics(SM_CMONITORS));
        QRect bounds;
        QStringList names;
        int primaries = 0;
        for (const Monitor &monitor : monitors) {
            qInfo() << monitor.name << monitor.geometry << (monitor.primary ? "primary" : "");
            QVERIFY(!monitor.geometry.isEmpty());
            bounds |= monitor.geometry;
            QVERIFY2(!monitor.name.isEmpty() && !names.contains(monitor.name), qPrintable(monitor.name));
            names.append(monitor.name);
            if (monitor.primary) {
                ++primaries;
                QCOMPARE(monitor.geometry,
                         QRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
            }
        }
        QCOMPARE(primaries, 1);
        QCOMPARE(bounds, virtualScreen());
    }

    // Each monitor its own picture through the shell, read back from it. Without the shell's
    // object (Wine) the back end says so and sets nothing: the engine composes one picture.
    void eachMonitor()
    {
        SystemParametersWallpaper wallpaper;
        const QList<Monitor> monitors = wallpaper.monitors();
        QVERIFY(!monitors.isEmpty());
        QList<MonitorWallpaper> wallpapers;
        for (const Monitor &monitor : monitors) {
            const QString file =
                m_dir.path() + QStringLiteral("/each/%1.bmp").arg(wallpapers.size() + 1);
            QVERIFY(writeBitmap(file));
            wallpapers.append(MonitorWallpaper{monitor, file});
        }

        const QString before = SystemParametersWallpaper::currentWallpaper();
        if (!wallpaper.setsEachMonitor()) {
            QVERIFY(!wallpaper.setMonitorWallpapers(wallpapers, PicturePosition::Fill));
            QCOMPARE(SystemParametersWallpaper::currentWallpaper(), before);
            return;
        }
        QVERIFY(wallpaper.setMonitorWallpapers(wallpapers, PicturePosition::Fit));
        const win::ComApartment apartment;
        IDesktopWallpaper *rawShell = nullptr;
        QCOMPARE(::CoCreateInstance(CLSID_DesktopWallpaper, nullptr, CLSCTX_ALL, IID_IDesktopWallpaper,
                                    reinterpret_cast<void **>(&rawShell)),
                 S_OK);
        const win::UniqueCom<IDesktopWallpaper> shell(rawShell);
        DESKTOP_WALLPAPER_POSITION position{};
        QCOMPARE(shell->GetPosition(&position), S_OK);
        QCOMPARE(position, DWPOS_FIT);
        for (const MonitorWallpaper &each : wallpapers) {
            wchar_t *raw = nullptr;
            QCOMPARE(shell->GetWallpaper(win::wide(each.monitor.name), &raw), S_OK);
            const win::UniqueCoString file(raw);
            QCOMPARE(win::fromWide(file.get()), systemPath(each.file));
        }
    }
};

QTEST_GUILESS_MAIN(TstWinWallpaper)
#include "tst_winwallpaper.moc"
