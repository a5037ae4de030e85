// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures placed on monitors and composed into one picture of the virtual screen, which
// picture each monitor gets, and the bitmap written from a composed picture.
//
// The pictures are grids of cells in distinct colours, so that a picture scaled, cropped or
// moved the wrong way shows another colour at the points looked at (each in the middle of a
// cell, away from the blending of smooth scaling).

#include "base/Errors.h"
#include "core/WallpaperComposer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>

namespace {

constexpr int kCell = 10;
const QRgb kPalette[8] = {qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 255, 0),
                          qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255), qRgb(128, 64, 0)};
const QRgb kBlack = qRgb(0, 0, 0);

// A picture of columns x rows cells of kCell pixels, cell (c, r) in kPalette[r * columns + c].
QImage grid(int columns, int rows, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(columns * kCell, rows * kCell, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, kPalette[(y / kCell) * columns + x / kCell]);
    return image.convertToFormat(format);
}

QImage landscape(QImage::Format format = QImage::Format_RGB32) { return grid(4, 2, format); }   // 40 x 20
QImage portrait() { return grid(2, 4); }                                                        // 20 x 40

// Fit's background for the 4 x 2 grid: the palette's average at a quarter.
const QRgb kLandscapeBackground = qRgb(36, 34, 32);

struct Probe {
    QPoint at;   // in virtual screen coordinates
    QRgb colour;
};

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 && qAbs(qBlue(a) - qBlue(b)) <= 2;
}

QString colourName(QRgb c) { return QColor(c).name(); }

Monitor monitorAt(QRect geometry) { return Monitor{QStringLiteral("M"), geometry, false}; }

QList<Monitor> monitorsOf(const QList<QRect> &rects)
{
    QList<Monitor> monitors;
    for (const QRect &r : rects)
        monitors.append(monitorAt(r));
    return monitors;
}

quint32 le32(const QByteArray &data, int at) { return qFromLittleEndian<quint32>(data.constData() + at); }
quint16 le16(const QByteArray &data, int at) { return qFromLittleEndian<quint16>(data.constData() + at); }

} // namespace

Q_DECLARE_METATYPE(Probe)
Q_DECLARE_METATYPE(PicturePosition)

class TestWallpaperComposer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void composition_data()
    {
        QTest::addColumn<QList<QRect>>("monitors");
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<PicturePosition>("position");
        QTest::addColumn<QList<Probe>>("probes");

        const QRgb *p = kPalette;
        const QList<QRect> sideBySide{{0, 0, 80, 40}, {80, 0, 40, 40}};
        // The same picture on a 2:1 monitor (twice its size) and on a square one.
        QTest::newRow("side by side, fill") << sideBySide << landscape() << PicturePosition::Fill
            << QList<Probe>{{{10, 10}, p[0]}, {{70, 10}, p[3]}, {{10, 30}, p[4]}, {{70, 30}, p[7]},
                            // the square monitor shows the middle two columns, cut at the sides
                            {{90, 10}, p[1]}, {{110, 10}, p[2]}, {{90, 30}, p[5]}, {{110, 30}, p[6]}};
        QTest::newRow("side by side, fit") << sideBySide << landscape() << PicturePosition::Fit
            << QList<Probe>{{{10, 10}, p[0]}, {{70, 30}, p[7]},
                            // 40 x 20 on the square monitor, between bars above and below
                            {{85, 15}, p[0]}, {{115, 25}, p[7]},
                            {{85, 5}, kLandscapeBackground}, {{115, 35}, kLandscapeBackground}};
        QTest::newRow("side by side, stretch") << sideBySide << landscape() << PicturePosition::Stretch
            << QList<Probe>{{{10, 10}, p[0]}, {{70, 30}, p[7]},
                            // cells 10 x 20 on the square monitor: all four columns, squeezed
                            {{85, 10}, p[0]}, {{95, 10}, p[1]}, {{115, 30}, p[7]}};
        QTest::newRow("side by side, center") << sideBySide << landscape() << PicturePosition::Center
            << QList<Probe>{{{15, 10}, kBlack}, {{25, 15}, p[0]}, {{55, 25}, p[7]}, {{65, 25}, kBlack},
                            {{85, 15}, p[0]}, {{115, 25}, p[7]}, {{100, 5}, kBlack}, {{100, 35}, kBlack}};
        QTest::newRow("side by side, tile") << sideBySide << landscape() << PicturePosition::Tile
            << QList<Probe>{{{5, 5}, p[0]}, {{45, 5}, p[0]}, {{45, 25}, p[0]}, {{75, 35}, p[7]},
                            {{85, 5}, p[0]}, {{85, 25}, p[0]}, {{115, 35}, p[7]}};

        // Stacked, the lower one smaller and not under the left edge: black beside it.
        const QList<QRect> stacked{{0, 0, 80, 40}, {20, 40, 20, 10}};
        QTest::newRow("stacked, center larger than the monitor") << stacked << landscape() << PicturePosition::Center
            << QList<Probe>{{{5, 45}, kBlack}, {{60, 45}, kBlack},
                            // the middle 20 x 10 of the picture: columns 1 and 2, rows 0 and 1
                            {{24, 42}, p[1]}, {{35, 42}, p[2]}, {{24, 47}, p[5]}, {{35, 47}, p[6]}};
        QTest::newRow("stacked, fill") << stacked << landscape() << PicturePosition::Fill
            << QList<Probe>{{{10, 10}, p[0]}, {{70, 30}, p[7]}, {{22, 42}, p[0]}, {{38, 48}, p[7]},
                            {{45, 45}, kBlack}};

        // A portrait monitor: the landscape picture covers it with its middle, fits it in a band.
        const QList<QRect> withPortrait{{0, 0, 80, 40}, {80, 0, 20, 40}};
        QTest::newRow("portrait monitor, fill") << withPortrait << landscape() << PicturePosition::Fill
            << QList<Probe>{{{85, 5}, p[1]}, {{95, 5}, p[2]}, {{85, 35}, p[5]}, {{95, 35}, p[6]}};
        QTest::newRow("portrait monitor, fit") << withPortrait << landscape() << PicturePosition::Fit
            << QList<Probe>{{{90, 5}, kLandscapeBackground}, {{81, 17}, p[0]}, {{99, 22}, p[7]},
                            {{90, 35}, kLandscapeBackground}};
        // A portrait picture on landscape monitors shows whole under Fit.
        QTest::newRow("portrait picture, fit") << sideBySide << portrait() << PicturePosition::Fit
            << QList<Probe>{{{35, 5}, p[0]}, {{45, 5}, p[1]}, {{35, 35}, p[6]}, {{45, 35}, p[7]},
                            {{10, 20}, kLandscapeBackground}, {{70, 20}, kLandscapeBackground}, {{92, 2}, p[0]}, {{108, 38}, p[7]}};
        QTest::newRow("portrait picture, fill") << sideBySide << portrait() << PicturePosition::Fill
            << QList<Probe>{{{10, 5}, p[2]}, {{70, 35}, p[5]}, {{85, 5}, p[2]}, {{115, 35}, p[5]}};

        // Negative origins (a monitor left of and above the primary), a gap between them.
        const QList<QRect> negative{{-40, -20, 40, 40}, {0, 0, 80, 40}};
        QTest::newRow("negative origins, fill") << negative << landscape() << PicturePosition::Fill
            << QList<Probe>{{{-35, -15}, p[1]}, {{-5, 15}, p[6]}, {{5, 5}, p[0]}, {{75, 35}, p[7]},
                            {{40, -10}, kBlack}, {{-20, 30}, kBlack}};
        QTest::newRow("negative origins, tile") << negative << landscape() << PicturePosition::Tile
            << QList<Probe>{{{-35, -15}, p[0]}, {{-5, 15}, p[7]}, {{5, 5}, p[0]}, {{45, 15}, p[4]}};

        // Pictures held in formats other than 32-bit: converted a band at a time.
        QTest::newRow("RGB888 picture, tile") << sideBySide << landscape(QImage::Format_RGB888)
            << PicturePosition::Tile << QList<Probe>{{{45, 15}, p[4]}, {{75, 35}, p[7]}, {{115, 35}, p[7]}};
        QTest::newRow("indexed picture, fill") << sideBySide << landscape(QImage::Format_Indexed8)
            << PicturePosition::Fill << QList<Probe>{{{10, 10}, p[0]}, {{70, 30}, p[7]}, {{90, 10}, p[1]}};
        QTest::newRow("BGR888 picture, center") << sideBySide << landscape(QImage::Format_BGR888)
            << PicturePosition::Center << QList<Probe>{{{25, 15}, p[0]}, {{55, 25}, p[7]}, {{115, 25}, p[7]}};
    }

    // Each monitor drawn into the virtual screen, and each placed on its own: the same pixels.
    void composition()
    {
        QFETCH(QList<QRect>, monitors);
        QFETCH(QImage, picture);
        QFETCH(PicturePosition, position);
        QFETCH(QList<Probe>, probes);

        const QRect box = virtualScreenOf(monitorsOf(monitors));
        VirtualScreenPicture screen(box, quint64(1) << 20);
        QVERIFY(!screen.isNull());
        for (const QRect &monitor : monitors)
            screen.draw(monitor, picture, position);
        const QImage &composed = screen.image();
        QCOMPARE(composed.size(), box.size());
        QVERIFY(!composed.hasAlphaChannel());
        for (const Probe &probe : probes) {
            const QRgb seen = composed.pixel(probe.at - box.topLeft());
            QVERIFY2(near(seen, probe.colour), qPrintable(QStringLiteral("at (%1, %2): %3, expected %4")
                .arg(probe.at.x()).arg(probe.at.y()).arg(colourName(seen), colourName(probe.colour))));
        }
        for (const QRect &monitor : monitors) {
            const QImage placed = placePicture(picture, monitor.size(), position);
            QCOMPARE(placed.size(), monitor.size());
            QCOMPARE(placed, composed.copy(monitor.translated(-box.topLeft())));
        }
    }

    void virtualScreen_data()
    {
        QTest::addColumn<QList<QRect>>("monitors");
        QTest::addColumn<QRect>("box");
        QTest::newRow("none") << QList<QRect>{} << QRect();
        QTest::newRow("one") << QList<QRect>{{0, 0, 1920, 1080}} << QRect(0, 0, 1920, 1080);
        QTest::newRow("side by side, different heights") << QList<QRect>{{0, 0, 1920, 1080}, {1920, 0, 1080, 1920}}
                                                         << QRect(0, 0, 3000, 1920);
        QTest::newRow("negative origin") << QList<QRect>{{0, 0, 1920, 1080}, {-1280, -200, 1280, 1024}}
                                         << QRect(-1280, -200, 3200, 1280);
        QTest::newRow("mirrored") << QList<QRect>{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}} << QRect(0, 0, 1920, 1080);
    }

    void virtualScreen()
    {
        QFETCH(QList<QRect>, monitors);
        QFETCH(QRect, box);
        QCOMPARE(virtualScreenOf(monitorsOf(monitors)), box);
    }

    // A box whose 24-bit rows (each padded to 4 bytes) would pass the ceiling gets no picture.
    void virtualScreenCeiling()
    {
        const QRect box(-10, 0, 11, 10);   // rows of 36 bytes
        QVERIFY(!VirtualScreenPicture(box, 360).isNull());
        QVERIFY(VirtualScreenPicture(box, 359).isNull());
        QVERIFY(VirtualScreenPicture(QRect(), 1 << 20).isNull());
    }

    // What no monitor shows stays black, and a later monitor over an earlier one wins.
    void overlapAndGaps()
    {
        VirtualScreenPicture screen(QRect(0, 0, 60, 20), 1 << 20);
        const QImage red = grid(1, 1).scaled(20, 20);
        QImage blue(20, 20, QImage::Format_RGB32);
        blue.fill(kPalette[2]);
        screen.draw(QRect(0, 0, 20, 20), red, PicturePosition::Fill);
        screen.draw(QRect(10, 0, 20, 20), blue, PicturePosition::Fill);
        QCOMPARE(screen.image().pixel(5, 5), kPalette[0]);
        QCOMPARE(screen.image().pixel(15, 5), kPalette[2]);
        QCOMPARE(screen.image().pixel(45, 5), kBlack);
    }

    void transparentPartsShowBlack()
    {
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(qRgba(200, 100, 40, 0));
        picture.setPixel(0, 0, qRgba(200, 100, 40, 255));
        const QImage placed = placePicture(picture, QSize(4, 4), PicturePosition::Center);
        QCOMPARE(placed.pixel(0, 0), qRgb(200, 100, 40));
        QCOMPARE(placed.pixel(3, 3), kBlack);
    }

    void nullPictureLeavesTheMonitorBlack()
    {
        const QImage placed = placePicture(QImage(), QSize(8, 4), PicturePosition::Fit);
        QCOMPARE(placed.size(), QSize(8, 4));
        QCOMPARE(placed.pixel(4, 2), kBlack);
        QVERIFY(placePicture(landscape(), QSize(0, 4), PicturePosition::Fill).isNull());
    }

    void fitBackground_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QRgb>("background");

        QImage solid(8, 8, QImage::Format_RGB32);
        solid.fill(qRgb(200, 100, 40));
        QTest::newRow("one colour") << solid << qRgb(50, 25, 10);
        QImage halves = solid;
        for (int y = 4; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                halves.setPixel(x, y, qRgb(0, 20, 200));
        QTest::newRow("two halves") << halves << qRgb(25, 15, 30);
        QTest::newRow("grid") << landscape() << kLandscapeBackground;
        QImage transparent(8, 8, QImage::Format_ARGB32);
        transparent.fill(qRgba(255, 255, 255, 0));
        QTest::newRow("transparent, over black") << transparent << kBlack;
        QImage grey(8, 8, QImage::Format_Grayscale8);
        grey.fill(QColor(128, 128, 128));
        QTest::newRow("greyscale") << grey << qRgb(32, 32, 32);
        // Larger than the pixels it looks at: a sample of the whole picture, top to bottom.
        QImage large(1000, 1000, QImage::Format_RGB32);
        large.fill(qRgb(40, 80, 120));
        for (int y = 500; y < 1000; ++y)
            std::fill_n(reinterpret_cast<QRgb *>(large.scanLine(y)), 1000, qRgb(120, 80, 40));
        QTest::newRow("large") << large << qRgb(20, 20, 20);
    }

    void fitBackground()
    {
        QFETCH(QImage, picture);
        QFETCH(QRgb, background);
        QCOMPARE(colourName(::fitBackground(picture)), colourName(background));
    }

    void assignPictures_data()
    {
        QTest::addColumn<QList<QRect>>("monitors");
        QTest::addColumn<QList<QSize>>("pictures");
        QTest::addColumn<QList<int>>("assigned");

        const QRect wide(0, 0, 1920, 1080), tall(0, 0, 1080, 1920), square(0, 0, 1000, 1000);
        const QSize l(4000, 3000), p(3000, 4000), sq(500, 500);
        QTest::newRow("in order") << QList<QRect>{wide, wide, wide} << QList<QSize>{l, p, l} << QList<int>{0, 1, 2};
        QTest::newRow("portrait monitor takes the first portrait picture")
            << QList<QRect>{wide, tall, wide} << QList<QSize>{l, l, p, p} << QList<int>{0, 2, 1};
        QTest::newRow("two portrait monitors, in the pictures' order")
            << QList<QRect>{tall, wide, tall} << QList<QSize>{p, l, p} << QList<int>{0, 1, 2};
        QTest::newRow("portrait monitor without a portrait picture")
            << QList<QRect>{tall, wide} << QList<QSize>{l, l} << QList<int>{0, 1};
        QTest::newRow("more portrait monitors than portrait pictures")
            << QList<QRect>{tall, tall, wide} << QList<QSize>{l, p, l} << QList<int>{1, 0, 2};
        QTest::newRow("square neither way") << QList<QRect>{square, tall} << QList<QSize>{sq, p} << QList<int>{0, 1};
        QTest::newRow("unreadable picture counts as landscape")
            << QList<QRect>{tall, wide} << QList<QSize>{QSize(), p} << QList<int>{1, 0};
        QTest::newRow("fewer pictures: again from the first")
            << QList<QRect>{wide, wide, wide, wide, wide} << QList<QSize>{l, l} << QList<int>{0, 1, 0, 1, 0};
        QTest::newRow("fewer pictures, portrait first")
            << QList<QRect>{wide, tall, wide} << QList<QSize>{l, p} << QList<int>{0, 1, 0};
        QTest::newRow("no pictures") << QList<QRect>{wide, wide} << QList<QSize>{} << QList<int>{};
        QTest::newRow("no monitors") << QList<QRect>{} << QList<QSize>{l} << QList<int>{};
    }

    void assignPictures()
    {
        QFETCH(QList<QRect>, monitors);
        QFETCH(QList<QSize>, pictures);
        QFETCH(QList<int>, assigned);
        QCOMPARE(::assignPictures(monitorsOf(monitors), pictures), assigned);
    }

    void writeBitmap_data()
    {
        QTest::addColumn<QImage>("image");
        // A width of 5 pads each row with one byte; 4 needs none.
        QTest::newRow("composed, padded rows") << placePicture(landscape(), QSize(5, 3), PicturePosition::Stretch);
        QTest::newRow("composed, no padding") << placePicture(landscape(), QSize(4, 3), PicturePosition::Tile);
        QTest::newRow("32-bit") << grid(3, 2).scaled(7, 5);
        QImage alpha(5, 2, QImage::Format_ARGB32);
        alpha.fill(qRgba(200, 100, 40, 0));
        alpha.setPixel(1, 1, qRgba(200, 100, 40, 255));
        QTest::newRow("alpha, over black") << alpha;
        QTest::newRow("tall, several batches") << placePicture(portrait(), QSize(3, 30000), PicturePosition::Fill);
    }

    void writeBitmap()
    {
        QFETCH(QImage, image);
        QTemporaryDir dir;
        const QString dest = dir.filePath(QStringLiteral("Wallpaper.bmp"));
        QFile old(dest);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("BM the previous wallpaper") > 0);
        old.close();

        writeBitmapFile(image, dest);

        QFile file(dest);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        const int stride = (image.width() * 3 + 3) & ~3;
        QCOMPARE(data.size(), 54 + stride * image.height());
        QCOMPARE(data.left(2), QByteArray("BM"));
        QCOMPARE(le32(data, 2), quint32(data.size()));
        QCOMPARE(le32(data, 10), 54u);
        QCOMPARE(le32(data, 14), 40u);
        QCOMPARE(qint32(le32(data, 18)), image.width());
        QCOMPARE(qint32(le32(data, 22)), image.height());   // positive: bottom-up
        QCOMPARE(le16(data, 28), quint16(24));
        QCOMPARE(le32(data, 30), 0u);                       // uncompressed
        QCOMPARE(le32(data, 34), quint32(stride * image.height()));
        for (int y = 0; y < image.height(); ++y) {
            const char *row = data.constData() + 54 + qsizetype(image.height() - 1 - y) * stride;
            for (int x = 0; x < image.width(); ++x) {
                const QRgb expected = qPremultiply(image.pixel(x, y));
                const QRgb written = qRgb(uchar(row[3 * x + 2]), uchar(row[3 * x + 1]), uchar(row[3 * x]));
                if (written != qRgb(qRed(expected), qGreen(expected), qBlue(expected)))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2): %3, expected %4")
                                         .arg(x).arg(y).arg(colourName(written), colourName(expected))));
            }
            for (int pad = image.width() * 3; pad < stride; ++pad)
                QCOMPARE(row[pad], '\0');
        }
        // And Qt's own reader takes it.
        QImage read;
        QVERIFY(read.load(dest, "BMP"));
        QCOMPARE(read.size(), image.size());
    }

    void writeBitmapFailures()
    {
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(PictureError,
            writeBitmapFile(landscape(), dir.filePath(QStringLiteral("missing/Wallpaper.bmp"))));
        QVERIFY_THROWS_EXCEPTION(PictureError, writeBitmapFile(QImage(), dir.filePath(QStringLiteral("Wallpaper.bmp"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Wallpaper.bmp"))));
    }
};

QTEST_GUILESS_MAIN(TestWallpaperComposer)
#include "tst_wallpapercomposer.moc"
