// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/RecordingWallpaper.h"
#include "tests/support/TestJpeg.h"
#include "tests/support/TestSupport.h"
#include "base/Errors.h"
#include "core/Config.h"
#include "core/JpegToBmp.h"
#include "core/WallpaperComposer.h"
#include "core/WallpaperEngine.h"

#include <QImage>
#include <QtTest>

Q_DECLARE_METATYPE(Monitor)

namespace {

void savePicture(const QString &path, const char *format, QColor colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY2(image.save(path, format), qPrintable(path));
}

// A program folder with a stored list and one start counted, so the engine reads the list.
struct EngineHome {
    TestHome home;
    RecordingWallpaper desktop;
    QStringList notices;
    std::unique_ptr<WallpaperEngine> engine;

    explicit EngineHome(const QStringList &list, bool withHandler = true)
    {
        home.settings().setRunTimes(1);
        PictureListFile::writeListFile(home.file(QStringLiteral("PictureList.xml")), list);
        engine = std::make_unique<WallpaperEngine>(desktop, home.settings(), home.files(), home.codecs());
        if (withHandler)
            engine->onShowMessage = [this](const QString &m) { notices << m; };
    }
    QString bitmap() const { return home.file(QStringLiteral("Wallpaper.bmp")); }
};

// A desktop with monitors: says which positions it places and whether it keeps a picture
// per monitor, and records every call as text.
class MonitorDesktop final : public DesktopWallpaper {
public:
    bool setWallpaper(const QString &file) override
    {
        calls << QStringLiteral("set ") + file;
        return true;
    }
    bool setWallpaper(const QString &file, PicturePosition position) override
    {
        calls << QStringLiteral("set %1 at %2").arg(file).arg(int(position));
        return true;
    }
    bool setSpannedWallpaper(const QString &file) override
    {
        calls << QStringLiteral("span ") + file;
        return true;
    }
    bool setMonitorWallpapers(const QList<MonitorWallpaper> &list, PicturePosition position) override
    {
        QStringList each;
        for (const MonitorWallpaper &w : list)
            each << w.monitor.name + QLatin1Char('=') + w.file;
        calls << QStringLiteral("each at %1: %2").arg(int(position)).arg(each.join(QLatin1Char(' ')));
        perMonitor << list;
        return true;
    }
    QString name() const override { return QStringLiteral("monitors"); }
    QList<Monitor> monitors() override
    {
        ++monitorsAsked;
        return screens;
    }
    bool placesPicture(PicturePosition position) const override { return placed.contains(position); }
    bool setsEachMonitor() const override { return eachMonitor; }

    QList<Monitor> screens;
    QList<PicturePosition> placed;
    bool eachMonitor = false;
    QStringList calls;
    QList<QList<MonitorWallpaper>> perMonitor;
    int monitorsAsked = 0;
};

Monitor monitor(const char *name, QRect geometry, bool primary = false)
{
    return {QString::fromLatin1(name), geometry, primary};
}

// count monitors of 40x30 side by side, the first the primary.
QList<Monitor> monitorsInARow(int count)
{
    QList<Monitor> list;
    for (int i = 0; i < count; ++i)
        list << monitor(qPrintable(QStringLiteral("M%1").arg(i + 1)), QRect(i * 40, 0, 40, 30), i == 0);
    return list;
}

bool near(QRgb a, QColor b)
{
    return qAbs(qRed(a) - b.red()) < 24 && qAbs(qGreen(a) - b.green()) < 24 && qAbs(qBlue(a) - b.blue()) < 24;
}

// The colour shown at the centre of a monitor of a composed virtual-screen picture.
QRgb centreOf(const QImage &screen, QRect virtualScreen, QRect monitor)
{
    return screen.pixel(monitor.center() - virtualScreen.topLeft());
}

// pattern with %1, %2, ... replaced by values (QString::arg would number only those present).
QString expand(QString pattern, const QStringList &values)
{
    for (qsizetype i = values.size(); i > 0; --i)
        pattern.replace(QLatin1Char('%') + QString::number(i), values.at(i - 1));
    return pattern;
}

const QList<QColor> kColours = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};

// An engine over a list of solid pictures, one colour each, on a desktop with monitors.
struct MonitorHome {
    TestHome home;
    MonitorDesktop desktop;
    QStringList notices;
    QStringList pictures;
    std::unique_ptr<WallpaperEngine> engine;

    // formats: one per picture ("PNG", "BMP", "JPG"); sizes: 16x8 unless given.
    explicit MonitorHome(const QList<QByteArray> &formats, const QList<QSize> &sizes = {})
    {
        home.settings().setRunTimes(1);
        for (qsizetype i = 0; i < formats.size(); ++i) {
            const QString path = home.file(QStringLiteral("pics/%1.%2").arg(i).arg(QString::fromLatin1(formats[i]).toLower()));
            QDir().mkpath(QFileInfo(path).absolutePath());
            QImage image(i < sizes.size() ? sizes[i] : QSize(16, 8), QImage::Format_RGB32);
            image.fill(kColours[i % kColours.size()]);
            image.save(path, formats[i].constData());
            pictures << path;
        }
        PictureListFile::writeListFile(home.file(QStringLiteral("PictureList.xml")), pictures);
        engine = std::make_unique<WallpaperEngine>(desktop, home.settings(), home.files(), home.codecs());
        engine->onShowMessage = [this](const QString &m) { notices << m; };
        home.settings().setPicPerMonitor(true);
    }
    QString bitmap(int k = 0) const { return engine->monitorBitmapFileName(k); }
    QImage shown(const QString &file) const { return QImage(file, "BMP"); }
    // The colour each monitor shows, by picture number; -1 black.
    QList<int> shownPictures()
    {
        QList<int> result;
        if (desktop.calls.isEmpty())
            return result;
        const QString last = desktop.calls.last();
        QList<QRgb> colours;
        if (last.startsWith(QLatin1String("each"))) {
            for (const MonitorWallpaper &w : desktop.perMonitor.last()) {
                const QImage image(w.file);
                colours << image.pixel(image.rect().center());
            }
        } else if (last.startsWith(QLatin1String("span"))) {
            const QImage screen = shown(bitmap());
            const QRect box = virtualScreenOf(desktop.screens);
            if (screen.size() != box.size())
                return {-2};
            for (const Monitor &m : std::as_const(desktop.screens))
                colours << centreOf(screen, box, m.geometry);
        }
        for (const QRgb c : colours) {
            qsizetype found = -1;
            for (qsizetype i = 0; i < pictures.size() && found < 0; ++i) {
                if (near(c, kColours[i % kColours.size()]))
                    found = i;
            }
            result << int(found);
        }
        return result;
    }
};

} // namespace

class TstWallPaper : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void isJpgFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("expected");
        QTest::newRow("jpg") << "/p/a.jpg" << true;
        QTest::newRow("JPG") << "/p/a.JPG" << true;
        QTest::newRow("Jpg") << "/p/a.Jpg" << true;
        QTest::newRow("jpeg") << "/p/a.jpeg" << true;
        QTest::newRow("JPEG") << "/p/a.JPEG" << true;
        QTest::newRow("bmp") << "/p/a.bmp" << false;
        QTest::newRow("jpg inside a folder name") << "/p/x.jpg.old/a.bmp" << true;
        QTest::newRow("no dot") << "/p/ajpg" << false;
        QTest::newRow("jpe") << "/p/a.jpe" << false;
    }
    void isJpgFile()
    {
        QFETCH(QString, path);
        QTEST(isJpegFile(path), "expected");
    }

    void jpegIsConvertedBitmapIsNot()
    {
        EngineHome h({});
        const QString jpg = h.home.file(QStringLiteral("pics/a.jpg"));
        const QString bmp = h.home.file(QStringLiteral("pics/b.bmp"));
        savePicture(jpg, "JPG", Qt::red);
        savePicture(bmp, "BMP", Qt::blue);
        h.engine->savePicList({jpg, bmp});
        h.home.settings().setCurrentIndex(0);

        h.engine->applyCurrentPicture();
        QCOMPARE(h.desktop.calls, QStringList{h.bitmap()});
        QVERIFY(QFile::exists(h.bitmap()));
        const QByteArray converted = h.home.readFile(QStringLiteral("Wallpaper.bmp"));
        QVERIFY(converted.startsWith("BM"));

        h.engine->nextPicture();
        QCOMPARE(h.desktop.calls, (QStringList{h.bitmap(), bmp}));
        QCOMPARE(h.home.readFile(QStringLiteral("Wallpaper.bmp")), converted);   // left untouched
        QVERIFY(h.notices.isEmpty());
    }

    void missingFile_data()
    {
        QTest::addColumn<bool>("withHandler");
        QTest::newRow("with a handler") << true;
        QTest::newRow("without a handler") << false;
    }
    void missingFile()
    {
        QFETCH(bool, withHandler);
        const QString missing = QStringLiteral("/nonexistent/壁纸 1.jpg");
        EngineHome h({missing}, withHandler);
        h.engine->applyCurrentPicture();
        QVERIFY(h.desktop.calls.isEmpty());
        QCOMPARE(h.notices, withHandler ? QStringList{QStringLiteral("图片 /nonexistent/壁纸 1.jpg 不存在。")}
                                        : QStringList{});
    }

    void folderIsNotAPicture()
    {
        EngineHome h({});
        const QString folder = h.home.file(QStringLiteral("dir.bmp"));
        QDir().mkpath(folder);
        h.engine->savePicList({folder});
        h.engine->applyCurrentPicture();
        QVERIFY(h.desktop.calls.isEmpty());
        QCOMPARE(h.notices, QStringList{QStringLiteral("图片 %1 不存在。").arg(folder)});
    }

    // A corrupt JPEG: the bitmap of an earlier conversion is shown again; without one, the
    // desktop is not called at all (it would keep a path to no file and show nothing).
    void failedConversion_data()
    {
        QTest::addColumn<bool>("earlierBitmap");
        QTest::newRow("after an earlier conversion") << true;
        QTest::newRow("no earlier bitmap") << false;
    }
    void failedConversion()
    {
        QFETCH(bool, earlierBitmap);
        EngineHome h({});
        const QString good = h.home.file(QStringLiteral("good.jpg"));
        const QString corrupt = h.home.file(QStringLiteral("corrupt.jpg"));
        savePicture(good, "JPG", Qt::green);
        h.home.writeFile(QStringLiteral("corrupt.jpg"), "\xff\xd8 not really a jpeg");
        QStringList expectedCalls;
        if (earlierBitmap) {
            h.engine->savePicList({good, corrupt});
            h.home.settings().setCurrentIndex(0);
            h.engine->applyCurrentPicture();
            expectedCalls << h.bitmap() << h.bitmap();
        } else {
            h.engine->savePicList({corrupt});
        }
        const QByteArray before = h.home.readFile(QStringLiteral("Wallpaper.bmp"));

        h.home.settings().setCurrentIndex(earlierBitmap ? 1 : 0);
        h.engine->applyCurrentPicture();
        QCOMPARE(h.notices, QStringList{corrupt + QStringLiteral(" 图片转换失败。")});
        QCOMPARE(h.desktop.calls, expectedCalls);
        QCOMPARE(h.home.readFile(QStringLiteral("Wallpaper.bmp")), before);
        QCOMPARE(QFile::exists(h.bitmap()), earlierBitmap);
    }

    // A bitmap under a JPEG-like path is the desktop's as it is, not a failed conversion.
    void bitmapWithAJpegName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("in a folder x.jpg.old") << QStringLiteral("x.jpg.old/b.bmp");
        QTest::newRow("named .jpg") << QStringLiteral("renamed.jpg");
    }
    void bitmapWithAJpegName()
    {
        QFETCH(QString, name);
        EngineHome h({});
        const QString bmp = h.home.file(QStringLiteral("pics/") + name);
        savePicture(bmp, "BMP", Qt::blue);
        h.engine->savePicList({bmp});
        h.engine->applyCurrentPicture();
        QCOMPARE(h.desktop.calls, QStringList{bmp});
        QVERIFY(h.notices.isEmpty());
        QVERIFY(!QFile::exists(h.bitmap()));
    }

    // The content decides how a picture reaches the desktop, whatever its name says.
    void decodedByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");  // what the file holds
        QTest::addColumn<bool>("converted");     // the desktop gets "Wallpaper.bmp"
        QTest::newRow("PNG") << QStringLiteral("a.png") << QByteArray("PNG") << true;
        QTest::newRow("PNG named .jpg") << QStringLiteral("a.jpg") << QByteArray("PNG") << true;
        QTest::newRow("JPEG named .png") << QStringLiteral("a.png") << QByteArray("JPG") << true;
        QTest::newRow("JPEG without extension") << QStringLiteral("photo") << QByteArray("JPG") << true;
        QTest::newRow("TIFF named .bmp") << QStringLiteral("a.bmp") << QByteArray("TIFF") << true;
        QTest::newRow("WebP named .jpeg") << QStringLiteral("a.jpeg") << QByteArray("WEBP") << true;
        QTest::newRow("bitmap named .png") << QStringLiteral("b.png") << QByteArray("BMP") << false;
        // Neither a known signature nor a JPEG name: the desktop's to read, as before.
        QTest::newRow("PPM named .ppm") << QStringLiteral("c.ppm") << QByteArray("PPM") << false;
    }
    void decodedByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(bool, converted);
        EngineHome h({});
        const QString path = h.home.file(QStringLiteral("pics/") + name);
        savePicture(path, format.constData(), Qt::red);
        h.engine->savePicList({path});
        h.engine->applyCurrentPicture();
        QCOMPARE(h.notices, QStringList());
        QCOMPARE(h.desktop.calls, QStringList{converted ? h.bitmap() : path});
        QCOMPARE(QFile::exists(h.bitmap()), converted);
        if (converted) {
            const QImage shown(h.bitmap(), "BMP");
            QCOMPARE(shown.size(), QSize(16, 8));
            const QRgb pixel = shown.pixel(3, 3);   // lossy formats move red a little
            QVERIFY2(qRed(pixel) > 240 && qGreen(pixel) < 16 && qBlue(pixel) < 16, qPrintable(QString::number(pixel, 16)));
        }
    }

    // A PNG, WebP or HEIF picture that does not decode leaves the desktop as it is: the bitmap
    // of an earlier picture is not shown again in its place.
    void failedDecodingKeepsTheDesktop()
    {
        EngineHome h({});
        const QString good = h.home.file(QStringLiteral("good.png"));
        savePicture(good, "PNG", Qt::green);
        const QString broken = h.home.file(QStringLiteral("broken.png"));
        h.home.writeFile(QStringLiteral("broken.png"), QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'));
        h.engine->savePicList({good, broken});
        h.home.settings().setCurrentIndex(0);
        h.engine->applyCurrentPicture();
        const QByteArray before = h.home.readFile(QStringLiteral("Wallpaper.bmp"));

        h.engine->nextPicture();
        QCOMPARE(h.notices, QStringList{broken + QStringLiteral(" 图片转换失败。")});
        QCOMPARE(h.desktop.calls, QStringList{h.bitmap()});
        QCOMPARE(h.home.readFile(QStringLiteral("Wallpaper.bmp")), before);
    }

    void emptyListDoesNothing()
    {
        EngineHome h({});
        h.engine->applyCurrentPicture();
        h.engine->nextPicture();
        h.engine->previousPicture();
        QVERIFY(h.desktop.calls.isEmpty());
        QVERIFY(h.notices.isEmpty());
        try {
            h.engine->currentFileName();
            QFAIL("no exception");
        } catch (const ListIndexError &e) {
            QCOMPARE(e.message(), QStringLiteral("List index out of bounds (-1)"));
        }
    }

    void deleteCurrentAppliesTheEntryAfterTheNextOne()
    {
        const QStringList abcd = {QStringLiteral("/p/A.bmp"), QStringLiteral("/p/B.bmp"),
                                  QStringLiteral("/p/C.bmp"), QStringLiteral("/p/D.bmp")};
        EngineHome h(abcd);
        h.home.settings().setCurrentIndex(1);
        QCOMPARE(h.engine->currentFileName(), abcd[1]);
        h.engine->deleteCurrentPicture();
        QCOMPARE(h.engine->picList(), (QStringList{abcd[0], abcd[2], abcd[3]}));
        QCOMPARE(PictureListFile::readListFile(h.home.file(QStringLiteral("PictureList.xml"))), h.engine->picList());
        QCOMPARE(h.engine->currentFileName(), abcd[3]);
        QCOMPARE(h.notices, QStringList{QStringLiteral("图片 /p/D.bmp 不存在。")});
    }

    // A hand-edited cursor below -1 is the place before the first entry: applying it shows
    // nothing and raises no index error, and the next step shows the first entry.
    void cursorBelowMinusOneStartsTheList()
    {
        EngineHome h({QStringLiteral("/p/A.bmp"), QStringLiteral("/p/B.bmp")});
        h.home.settings().setCurrentIndex(-5);
        h.engine->applyCurrentPicture();
        QVERIFY(h.notices.isEmpty());
        h.engine->nextPicture();
        QCOMPARE(h.home.settings().currentIndex(), 0);
        QCOMPARE(h.notices, QStringList{QStringLiteral("图片 /p/A.bmp 不存在。")});
    }

    void stepsMoveTheStoredCursor()
    {
        EngineHome h({QStringLiteral("/p/A.bmp"), QStringLiteral("/p/B.bmp"), QStringLiteral("/p/C.bmp")});
        h.engine->nextPicture();
        QCOMPARE(h.home.settings().currentIndex(), 1);
        h.engine->previousPicture();
        h.engine->previousPicture();
        QCOMPARE(h.home.settings().currentIndex(), 2);
        QCOMPARE(h.notices.size(), 3);
    }

    void reloadSeesAHandEditedList()
    {
        EngineHome h({QStringLiteral("/p/A.bmp")});
        PictureListFile::writeListFile(h.home.file(QStringLiteral("PictureList.xml")),
                                     {QStringLiteral("/p/X.bmp"), QStringLiteral("/p/Y.bmp")});
        QCOMPARE(h.engine->picList(), QStringList{QStringLiteral("/p/A.bmp")});
        h.engine->reloadPicList();
        h.engine->nextPicture();
        QCOMPARE(h.engine->currentFileName(), QStringLiteral("/p/Y.bmp"));
    }

    // ---- monitors and positions ----

    // The box off, or on with fewer than two monitors, and no position: today's call, file
    // and bytes; with the box off the monitors are not even asked for.
    void oneMonitorOrBoxOffIsAsBefore_data()
    {
        QTest::addColumn<bool>("perMonitor");
        QTest::addColumn<int>("monitors");
        QTest::addColumn<bool>("eachMonitor");
        QTest::newRow("box off, two monitors, spanning desktop") << false << 2 << false;
        QTest::newRow("box off, three monitors, per-monitor desktop") << false << 3 << true;
        QTest::newRow("box on, one monitor") << true << 1 << true;
        QTest::newRow("box on, the desktop cannot say") << true << 0 << false;
    }
    void oneMonitorOrBoxOffIsAsBefore()
    {
        QFETCH(bool, perMonitor);
        QFETCH(int, monitors);
        QFETCH(bool, eachMonitor);
        MonitorHome h({"JPG", "PNG", "BMP"});
        h.home.settings().setPicPerMonitor(perMonitor);
        h.desktop.screens = monitorsInARow(monitors);
        h.desktop.eachMonitor = eachMonitor;
        h.desktop.placed = {PicturePosition::Fill, PicturePosition::Fit};
        h.home.settings().setCurrentIndex(2);

        h.engine->nextPicture();   // the JPEG
        const QString reference = h.home.file(QStringLiteral("reference.bmp"));
        convertJpegToBitmapFile(h.pictures[0], reference);
        QCOMPARE(h.home.readFile(QStringLiteral("Wallpaper.bmp")), h.home.readFile(QStringLiteral("reference.bmp")));
        h.engine->nextPicture();   // the PNG
        h.engine->nextPicture();   // the bitmap, as it is
        h.engine->previousPicture();
        QCOMPARE(h.desktop.calls, (QStringList{"set " + h.bitmap(), "set " + h.bitmap(), "set " + h.pictures[2],
                                               "set " + h.bitmap()}));
        QCOMPARE(h.home.settings().currentIndex(), 1);
        QCOMPARE(h.engine->currentFileName(), h.pictures[1]);
        QVERIFY(!QFile::exists(h.bitmap(1)));
        QCOMPARE(h.desktop.monitorsAsked, perMonitor ? 4 : 0);
        QVERIFY(h.notices.isEmpty());
    }

    // A stored position with one picture for all: the desktop's own option where it has one,
    // otherwise the engine places the picture on every monitor and the desktop spans it.
    void explicitPosition_data()
    {
        QTest::addColumn<bool>("perMonitor");
        QTest::addColumn<bool>("desktopPlaces");
        QTest::addColumn<int>("monitors");
        QTest::addColumn<bool>("eachMonitor");
        QTest::addColumn<QString>("call");   // %1 the source, %2 "Wallpaper.bmp", %3 "Wallpaper2.bmp"
        QTest::newRow("placed by the desktop") << false << true << 2 << false << "set %2 at 3";
        QTest::newRow("placed by the desktop, box on, one monitor") << true << true << 1 << false << "set %2 at 3";
        QTest::newRow("composed over two monitors") << false << false << 2 << false << "span %2";
        QTest::newRow("composed on one monitor") << true << false << 1 << false << "span %2";
        QTest::newRow("composed, but no monitors known") << false << false << 0 << false << "set %2";
        // A desktop with a picture per monitor would show a spanned picture whole on each.
        QTest::newRow("placed per monitor for a per-monitor desktop") << false << false << 2 << true
                                                                        << "each at 0: L=%2 R=%3";
    }
    void explicitPosition()
    {
        QFETCH(bool, perMonitor);
        QFETCH(bool, desktopPlaces);
        QFETCH(int, monitors);
        QFETCH(bool, eachMonitor);
        QFETCH(QString, call);
        MonitorHome h({"PNG"});
        h.home.settings().setPicPerMonitor(perMonitor);
        h.home.settings().setPicPosition(PicturePosition::Center);
        h.desktop.eachMonitor = eachMonitor;
        h.desktop.screens = {monitor("L", QRect(-40, 10, 40, 30)), monitor("R", QRect(0, 0, 60, 40), true)};
        h.desktop.screens.resize(monitors);
        if (desktopPlaces)
            h.desktop.placed = {PicturePosition::Center};
        h.engine->applyCurrentPicture();
        QCOMPARE(h.desktop.calls, QStringList{expand(call, {h.pictures[0], h.bitmap(), h.bitmap(1)})});
        QVERIFY(h.notices.isEmpty());
        if (eachMonitor) {
            // Each monitor's bitmap is the picture centred at that monitor's size.
            for (int k = 0; k < 2; ++k) {
                const QImage shown = h.shown(h.bitmap(k));
                QCOMPARE(shown.size(), h.desktop.screens.at(k).geometry.size());
                QVERIFY(near(shown.pixel(shown.width() / 2, shown.height() / 2), Qt::red));
                QVERIFY(near(shown.pixel(0, 0), Qt::black));
            }
            return;
        }
        if (!call.startsWith(QLatin1String("span")))
            return;
        // The 16x8 picture centred on each monitor, black around it and where no monitor is.
        const QImage screen = h.shown(h.bitmap());
        const QRect box = virtualScreenOf(h.desktop.screens);
        QCOMPARE(screen.size(), box.size());
        for (const Monitor &m : std::as_const(h.desktop.screens)) {
            QVERIFY2(near(centreOf(screen, box, m.geometry), Qt::red), qPrintable(m.name));
            QVERIFY2(near(screen.pixel(m.geometry.topLeft() - box.topLeft()), Qt::black), qPrintable(m.name));
        }
        if (monitors == 2)
            QVERIFY(near(screen.pixel(0, 0), Qt::black));   // above the left monitor
    }

    // Box on and two or three monitors: a picture each, on the desktop's per-monitor call or
    // composed into one spanned picture.
    void pictureEachMonitor_data()
    {
        QTest::addColumn<bool>("eachMonitor");
        QTest::addColumn<QList<Monitor>>("screens");
        QTest::addColumn<int>("position");   // -1 none stored
        QTest::addColumn<bool>("desktopPlaces");
        QTest::addColumn<QString>("call");    // %1 .. %3 the pictures' files, %4 .. %6 the bitmaps
        const QList<Monitor> two = {monitor("DP-1", QRect(0, 0, 40, 30), true), monitor("DP-2", QRect(40, 0, 40, 30))};
        // The primary in the middle, one monitor left of it (negative coordinates), one lower.
        const QList<Monitor> three = {monitor("A", QRect(-40, 0, 40, 30)), monitor("B", QRect(0, 0, 50, 30), true),
                                      monitor("C", QRect(50, 20, 40, 30))};
        QTest::newRow("per monitor, two") << true << two << -1 << true << "each at 0: DP-1=%4 DP-2=%5";
        QTest::newRow("per monitor, three, bitmap as it is")
            << true << three << 2 << true << "each at 2: A=%4 B=%5 C=%3";
        QTest::newRow("per monitor, position placed by the engine")
            << true << three << 4 << false << "each at 0: A=%4 B=%5 C=%6";
        QTest::newRow("spanned, two") << false << two << -1 << false << "span %4";
        QTest::newRow("spanned, three, fit") << false << three << 1 << true << "span %4";
    }
    void pictureEachMonitor()
    {
        QFETCH(bool, eachMonitor);
        QFETCH(QList<Monitor>, screens);
        QFETCH(int, position);
        QFETCH(bool, desktopPlaces);
        QFETCH(QString, call);
        MonitorHome h({"JPG", "PNG", "BMP", "PNG"});
        h.desktop.screens = screens;
        h.desktop.eachMonitor = eachMonitor;
        if (position >= 0)
            h.home.settings().setPicPosition(PicturePosition(position));
        if (desktopPlaces)
            h.desktop.placed = {PicturePosition::Fill, PicturePosition::Fit, PicturePosition::Stretch};
        h.home.settings().setCurrentIndex(-1);

        h.engine->nextPicture();
        QCOMPARE(h.home.settings().currentIndex(), int(screens.size()) - 1);
        QCOMPARE(h.desktop.calls, QStringList{expand(call, {h.pictures[0], h.pictures[1], h.pictures[2], h.bitmap(0),
                                                             h.bitmap(1), h.bitmap(2)})});
        QList<int> expected;
        for (int i = 0; i < screens.size(); ++i)
            expected << i;
        QCOMPARE(h.shownPictures(), expected);
        if (eachMonitor && !desktopPlaces) {
            // Placed into bitmaps of each monitor's own size.
            for (const MonitorWallpaper &w : h.desktop.perMonitor.last())
                QCOMPARE(QImage(w.file).size(), w.monitor.geometry.size());
        }
        for (int i = 0; i < screens.size(); ++i) {
            if (screens[i].primary)
                QCOMPARE(h.engine->currentFileName(), h.pictures[i]);   // the primary's
        }
        QVERIFY(h.notices.isEmpty());
    }

    // A portrait monitor takes a portrait picture from those of the change, even one that
    // only stands upright by its EXIF tag.
    void portraitMonitorTakesAPortraitPicture_data()
    {
        QTest::addColumn<bool>("eachMonitor");
        QTest::addColumn<bool>("exifTurned");
        QTest::newRow("per monitor") << true << false;
        QTest::newRow("spanned") << false << false;
        QTest::newRow("per monitor, turned by EXIF") << true << true;
    }
    void portraitMonitorTakesAPortraitPicture()
    {
        QFETCH(bool, eachMonitor);
        QFETCH(bool, exifTurned);
        MonitorHome h({"PNG", "PNG"}, {QSize(16, 8), QSize(8, 16)});
        if (exifTurned) {
            // Stored landscape, seen upright as portrait.
            h.home.writeFile(QStringLiteral("pics/turned.jpg"),
                             testjpeg::Make({.width = 16, .height = 8, .app1 = {testjpeg::ExifBlock(6)}}));
            h.pictures[1] = h.home.file(QStringLiteral("pics/turned.jpg"));
            h.engine->savePicList(h.pictures);
        }
        h.desktop.eachMonitor = eachMonitor;
        if (exifTurned)
            h.desktop.placed = {PicturePosition::Fill};   // the decoded bitmap as it is
        h.desktop.screens = {monitor("tall", QRect(0, 0, 30, 40), true), monitor("wide", QRect(30, 0, 40, 30))};
        h.home.settings().setCurrentIndex(1);
        h.engine->applyCurrentPicture();
        QCOMPARE(h.desktop.calls.size(), 1);
        const QString tallFile = eachMonitor ? h.desktop.perMonitor.last().at(0).file : QString();
        if (exifTurned) {
            QCOMPARE(QImage(tallFile).size(), QSize(8, 16));
        } else {
            QCOMPARE(h.shownPictures(), (QList<int>{1, 0}));
        }
        QCOMPARE(h.engine->currentFileName(), h.pictures[1]);   // the tall monitor is the primary
    }

    // "Previous" steps back by as many entries as there are monitors.
    void previousStepsBackAGroup_data()
    {
        QTest::addColumn<int>("monitors");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("cursorAfter");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("two") << 2 << 3 << 1 << QList<int>{0, 1};
        QTest::newRow("three, over the start") << 3 << 2 << 5 << QList<int>{3, 4, 5};
        QTest::newRow("two, from the first") << 2 << 0 << 4 << QList<int>{3, 4};
    }
    void previousStepsBackAGroup()
    {
        QFETCH(int, monitors);
        QFETCH(int, cursor);
        QFETCH(int, cursorAfter);
        MonitorHome h({"BMP", "BMP", "BMP", "BMP", "BMP", "BMP"});
        h.desktop.eachMonitor = true;
        h.desktop.screens = monitorsInARow(monitors);
        h.home.settings().setCurrentIndex(cursor);
        h.engine->previousPicture();
        QCOMPARE(h.home.settings().currentIndex(), cursorAfter);
        QTEST(h.shownPictures(), "shown");
        h.engine->nextPicture();
        QCOMPARE(h.home.settings().currentIndex(), cursor);
    }

    // Removing asks about the primary monitor's picture and removes that entry; the next
    // change starts after the group that was shown.
    void deleteRemovesThePrimarysPicture()
    {
        MonitorHome h({"BMP", "BMP", "BMP", "BMP", "BMP", "BMP"});
        h.desktop.eachMonitor = true;
        h.desktop.screens = {monitor("left", QRect(0, 0, 40, 30)), monitor("main", QRect(40, 0, 40, 30), true)};
        h.home.settings().setCurrentIndex(3);
        h.engine->applyCurrentPicture();   // entries 2 and 3
        QCOMPARE(h.engine->currentFileName(), h.pictures[3]);
        QCOMPARE(h.engine->currentPictureIndex(), 3);

        h.home.settings().setCurrentIndex(1);   // the group no longer shows: the cursor's entry
        QCOMPARE(h.engine->currentFileName(), h.pictures[1]);
        h.engine->applyCurrentPicture();   // entries 0 and 1
        QCOMPARE(h.engine->currentPictureIndex(), 1);
        h.engine->deleteCurrentPicture();
        QCOMPARE(h.engine->picList(), (QStringList{h.pictures[0], h.pictures[2], h.pictures[3], h.pictures[4],
                                                   h.pictures[5]}));
        QCOMPARE(h.home.settings().currentIndex(), 2);
        QCOMPARE(h.shownPictures(), (QList<int>{2, 3}));   // the pictures after the removed group

        h.desktop.screens[0].primary = true;   // now the left one, at the group's start
        h.desktop.screens[1].primary = false;
        h.engine->applyCurrentPicture();
        QCOMPARE(h.engine->currentFileName(), h.pictures[2]);
        h.engine->deletePicture(h.engine->currentPictureIndex());
        QCOMPARE(h.engine->picList(), (QStringList{h.pictures[0], h.pictures[3], h.pictures[4], h.pictures[5]}));
        QCOMPARE(h.shownPictures(), (QList<int>{4, 5}));
        QVERIFY(h.notices.isEmpty());
    }

    // Monitors are asked at every change: one added, one removed, one moved.
    void monitorsChangeBetweenChanges()
    {
        MonitorHome h({"PNG", "PNG", "PNG", "PNG", "PNG", "PNG"});
        h.desktop.screens = monitorsInARow(2);
        h.engine->applyCurrentPicture();
        QCOMPARE(h.desktop.calls, QStringList{"span " + h.bitmap()});
        QCOMPARE(h.shown(h.bitmap()).size(), QSize(80, 30));

        h.desktop.screens = monitorsInARow(3);
        h.engine->nextPicture();
        QCOMPARE(h.home.settings().currentIndex(), 3);
        QCOMPARE(h.shownPictures(), (QList<int>{1, 2, 3}));

        h.desktop.screens[2].geometry = QRect(0, 30, 40, 30);   // below the first
        h.engine->nextPicture();
        QCOMPARE(h.shown(h.bitmap()).size(), QSize(80, 60));
        QCOMPARE(h.shownPictures(), (QList<int>{4, 5, 0}));

        h.desktop.screens.resize(1);
        h.engine->nextPicture();
        QCOMPARE(h.desktop.calls.last(), "set " + h.bitmap());
        QCOMPARE(h.home.settings().currentIndex(), 1);
        QCOMPARE(h.desktop.monitorsAsked, 4);
        QVERIFY(h.notices.isEmpty());
    }

    // A missing or broken picture is told; the other monitors still change, with the
    // pictures that are there (again from the first when there are fewer).
    void missingAndBrokenPicturesInAGroup_data()
    {
        QTest::addColumn<bool>("eachMonitor");
        QTest::addColumn<QStringList>("spoil");    // per picture: "", "missing", "header", "pixels"
        QTest::addColumn<QList<int>>("shown");     // empty: no call at all
        QTest::addColumn<QStringList>("notices");  // "missing N" or "broken N"
        QTest::newRow("one missing, per monitor") << true << QStringList{"", "missing", ""} << QList<int>{0, 2, 0}
                                                  << QStringList{"missing 1"};
        QTest::newRow("one missing, spanned") << false << QStringList{"missing", "", ""} << QList<int>{1, 2, 1}
                                              << QStringList{"missing 0"};
        QTest::newRow("broken header") << true << QStringList{"", "", "header"} << QList<int>{0, 1, 0}
                                       << QStringList{"broken 2"};
        QTest::newRow("broken pixels, per monitor") << true << QStringList{"pixels", "", ""} << QList<int>{1, 2, 1}
                                                    << QStringList{"broken 0"};
        QTest::newRow("broken pixels, spanned") << false << QStringList{"", "pixels", ""} << QList<int>{0, 2, 0}
                                                << QStringList{"broken 1"};
        QTest::newRow("all missing or broken") << false << QStringList{"missing", "header", "pixels"} << QList<int>{}
                                               << QStringList{"missing 0", "broken 1", "broken 2"};
    }
    void missingAndBrokenPicturesInAGroup()
    {
        QFETCH(bool, eachMonitor);
        QFETCH(QStringList, spoil);
        QFETCH(QStringList, notices);
        MonitorHome h({"PNG", "PNG", "PNG"});
        for (int i = 0; i < spoil.size(); ++i) {
            const QString name = QStringLiteral("pics/%1.png").arg(i);
            if (spoil[i] == QLatin1String("missing")) {
                QFile::remove(h.home.file(name));
            } else if (spoil[i] == QLatin1String("header")) {
                h.home.writeFile(name, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'));
            } else if (spoil[i] == QLatin1String("pixels")) {
                QByteArray png = h.home.readFile(name);
                png.truncate(png.indexOf("IDAT") + 8);   // the header reads, the pixels do not
                h.home.writeFile(name, png);
            }
        }
        h.desktop.eachMonitor = eachMonitor;
        h.desktop.placed = {PicturePosition::Fill};
        h.desktop.screens = monitorsInARow(3);
        h.home.settings().setCurrentIndex(2);
        h.engine->applyCurrentPicture();
        QStringList expectedNotices;
        for (const QString &n : notices) {
            const QString path = h.pictures[n.back().digitValue()];
            expectedNotices << (n.startsWith(QLatin1String("missing")) ? QStringLiteral("图片 %1 不存在。").arg(path)
                                                                       : path + QStringLiteral(" 图片转换失败。"));
        }
        QCOMPARE(h.notices, expectedNotices);
        QTEST(h.shownPictures(), "shown");
        QCOMPARE(h.desktop.calls.size(), notices.size() == 3 ? 0 : 1);
    }

    // In random order one change shows as many different pictures as it has monitors.
    void randomOrderShowsDifferentPictures()
    {
        MonitorHome h({"BMP", "BMP", "BMP"});
        h.home.settings().setChangePicRandom(true);
        h.desktop.eachMonitor = true;
        h.desktop.placed = {PicturePosition::Fill};
        h.desktop.screens = monitorsInARow(3);
        for (int i = 0; i < 30; ++i) {
            i % 2 ? h.engine->nextPicture() : h.engine->previousPicture();
            QList<int> shown = h.shownPictures();
            std::sort(shown.begin(), shown.end());
            QCOMPARE(shown, (QList<int>{0, 1, 2}));
        }
        QCOMPARE(h.desktop.calls.size(), 30);
    }
};

QTEST_GUILESS_MAIN(TstWallPaper)
#include "tst_wallpaperengine.moc"
