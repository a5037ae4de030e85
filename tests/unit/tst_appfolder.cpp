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
};

QTEST_GUILESS_MAIN(TstAppFolder)
#include "tst_appfolder.moc"
