// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps its files: beside the executable while it may write there, else in
// the user's data folder the system names, filled with the first-start pictures on its first
// use. The system's answers are the test's; tst_programfolders and tst_winprogramfolders
// check each system's own.
#include "core/AppFolder.h"
#include "platform/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class FakeProgramFolders final : public ProgramFolders {
public:
    bool writable = false;
    mutable QStringList asked;   // the folders isWritable() was asked about

    QString executableFile() const override { return {}; }
    bool isWritable(const QString &folder) const override
    {
        asked << folder;
        return writable;
    }
    QString userDataFolder() const override { return QStringLiteral("/home/u/.local/share/LumivaWallpaper/"); }
};

} // namespace

class TstAppFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void folderRule_data()
    {
        QTest::addColumn<bool>("exeFolderWritable");
        QTest::addColumn<QString>("exeFolder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("writable program folder keeps everything beside itself")
            << true << QStringLiteral("/opt/lumiva/") << QStringLiteral("/opt/lumiva/");
        QTest::newRow("writable, given without the trailing slash")
            << true << QStringLiteral("/opt/lumiva") << QStringLiteral("/opt/lumiva/");
        QTest::newRow("read-only program folder: the user's data folder")
            << false << QStringLiteral("/opt/lumiva/") << QStringLiteral("/home/u/.local/share/LumivaWallpaper/");
    }
    void folderRule()
    {
        QFETCH(bool, exeFolderWritable);
        QFETCH(QString, exeFolder);
        FakeProgramFolders folders;
        folders.writable = exeFolderWritable;
        QTEST(appFolderFor(exeFolder, folders), "expected");
        QCOMPARE(folders.asked, QStringList{exeFolder});
    }

    // A system-wide install: the first start copies the pictures into the data folder, later
    // starts leave the user's choices alone.
    void firstStartPictures()
    {
        QTemporaryDir dir;
        const QString exe = dir.path() + QStringLiteral("/usr/lib/lumiva-wallpaper/");
        const QString data = dir.path() + QStringLiteral("/share/LumivaWallpaper/");
        const auto write = [](const QString &path, const QByteArray &content) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        };
        const auto read = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
        };
        for (int n = 1; n <= 5; ++n)
            write(exe + QStringLiteral("Wallpaper/%1.JPG").arg(n), "picture " + QByteArray::number(n));
        write(data + QStringLiteral("Wallpaper/2.JPG"), "the user's own 2");

        prepareAppFolder(data, exe);
        QCOMPARE(read(data + QStringLiteral("Wallpaper/1.JPG")), QByteArray("picture 1"));
        QCOMPARE(read(data + QStringLiteral("Wallpaper/2.JPG")), QByteArray("the user's own 2"));
        QCOMPARE(read(data + QStringLiteral("Wallpaper/5.JPG")), QByteArray("picture 5"));

        // Once the program has a list there, a deleted picture stays deleted.
        write(data + QStringLiteral("PictureList.xml"), "<PicInfo/>");
        QVERIFY(QFile::remove(data + QStringLiteral("Wallpaper/3.JPG")));
        prepareAppFolder(data, exe);
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("Wallpaper/3.JPG")));

        // A data folder that does not exist yet is made, with its pictures.
        const QString fresh = dir.path() + QStringLiteral("/new/deeper/LumivaWallpaper/");
        prepareAppFolder(fresh, exe);
        QCOMPARE(QDir(fresh + QStringLiteral("Wallpaper")).entryList(QDir::Files).size(), 5);
    }

    // The start removes what saves cut short left beside the program's own files: their
    // temporaries (six letters after ".tmp-"), and no other file.
    void staleTemporaries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");

        QTest::newRow("settings") << QStringLiteral("Wallpaper.ini.tmp-a1b2c3") << true;
        QTest::newRow("list") << QStringLiteral("PictureList.xml.tmp-a1b2c3") << true;
        QTest::newRow("bitmap") << QStringLiteral("Wallpaper.bmp.tmp-a1b2c3") << true;
        QTest::newRow("second monitor's bitmap") << QStringLiteral("Wallpaper2.bmp.tmp-a1b2c3") << true;
        QTest::newRow("twelfth monitor's bitmap") << QStringLiteral("Wallpaper12.bmp.tmp-a1b2c3") << true;
        QTest::newRow("no bitmap of ours: 1") << QStringLiteral("Wallpaper1.bmp.tmp-a1b2c3") << false;
        QTest::newRow("no bitmap of ours: 02") << QStringLiteral("Wallpaper02.bmp.tmp-a1b2c3") << false;
        QTest::newRow("no bitmap of ours: .jpg") << QStringLiteral("Wallpaper.jpg.tmp-a1b2c3") << false;
        QTest::newRow("a file of the user's") << QStringLiteral("Notes.txt.tmp-a1b2c3") << false;
        QTest::newRow("not the writer's pattern") << QStringLiteral("Wallpaper.ini.tmp-a1b2c") << false;
    }
    void staleTemporaries()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        for (const QString &file : {QStringLiteral("Wallpaper.ini"), QStringLiteral("Wallpaper.bmp"), name}) {
            QFile f(dir.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Wallpaper")));
        QCOMPARE(removeStaleTemporaries(dir.path()), removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(dir.filePath(name)), !removed);
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("Wallpaper.ini"))));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("Wallpaper.bmp"))));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("Wallpaper"))).isDir());
    }
};

QTEST_GUILESS_MAIN(TstAppFolder)
#include "tst_appfolder.moc"
