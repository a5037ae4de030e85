// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/RecordingWallpaper.h"
#include "tests/support/TestSupport.h"
#include "base/Errors.h"
#include "core/WallpaperEngine.h"

#include <QImage>
#include <QtTest>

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
};

QTEST_GUILESS_MAIN(TstWallPaper)
#include "tst_wallpaperengine.moc"
