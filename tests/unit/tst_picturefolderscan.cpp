// SPDX-License-Identifier: GPL-3.0-or-later
// Collecting the pictures of a folder tree: what is taken, in which order, and how links,
// entries already listed, unreadable folders and cancelling are handled.

#include "core/PictureFolderScan.h"

#ifdef Q_OS_LINUX
#include "tests/support/FilePermissions.h"
#endif

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A folder tree in a fresh temporary folder; paths relative to it.
class Tree {
public:
    Tree() { QVERIFY(m_dir.isValid()); }

    // An empty relative path gives the root itself without a trailing slash, which is how {""}
    // comes to mean the whole tree.
    QString path(const QString &relative) const
    {
        return relative.isEmpty() ? m_dir.path() : m_dir.path() + QLatin1Char('/') + relative;
    }
    // The form the scan hands back: absolute, the system's separators.
    QString native(const QString &relative) const { return QDir::toNativeSeparators(path(relative)); }
    QStringList native(const QStringList &relative) const
    {
        QStringList paths;
        for (const QString &r : relative)
            paths << native(r);
        return paths;
    }

    // "a/b.jpg" makes a file (and its folders), "a/" an empty folder.
    void make(const QStringList &entries) const
    {
        for (const QString &entry : entries) {
            // The trailing slash alone marks a folder. Such entries must not reach the file branch
            // below, where opening them would fail.
            if (entry.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir().mkpath(path(entry)));
                continue;
            }
            QVERIFY(QDir().mkpath(QFileInfo(path(entry)).absolutePath()));
            // Opening for writing creates the file and nothing is written, so every picture in
            // these tests is empty: the scan is expected to judge by name, not by content.
            QFile file(path(entry));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    // "a/up=..": a symbolic link a/up whose target is "..", as written.
    bool link(const QStringList &links) const
    {
        for (const QString &link : links) {
            const QStringList parts = link.split(QLatin1Char('='));
            // The target goes in unresolved, so a relative one counts from the folder of the link:
            // "m/to-a=../a" leads to a. It need not exist, which allows broken links, but the
            // folder that holds the link must.
            if (!QFile::link(parts[1], path(parts[0])))
                return false;
        }
        return true;
    }

private:
    // Removes the folder with its contents when the Tree goes out of scope, so anything a test
    // locks must be unlocked before that.
    QTemporaryDir m_dir;
};

} // namespace

// Each test builds its own Tree and scan object, so no folder, list or count carries over between
// tests or rows.
class TstPictureFolderScan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // All paths in the rows are relative to the tree; scan() turns them into full native paths.
    // The order of "found" matters, as the lists are compared element by element.
    void scan_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("links");    // symbolic links, "where=target"
        QTest::addColumn<QStringList>("listed");   // already in the list
        QTest::addColumn<QStringList>("roots");    // what is added; {""}: the whole tree
        QTest::addColumn<QStringList>("found");
        const QStringList none;
        const QStringList all{""};
        QTest::newRow("natural order")
            << QStringList{"10.jpg", "2.jpg", "1.jpg", "b.jpg", "A.jpg", "img12.png", "img2.png", "01.jpg"}
            << none << none << all
            << QStringList{"01.jpg", "1.jpg", "2.jpg", "10.jpg", "A.jpg", "b.jpg", "img2.png", "img12.png"};
        // Files and folders share one sequence: "deep" is read between a.jpg and y.jpg of b2, not
        // after the files. b2 comes before b10 by number.
        QTest::newRow("subfolders at their name's place, depth first")
            << QStringList{"c.jpg", "b10/x.jpg", "b2/y.jpg", "b2/deep/z.jpg", "b2/a.jpg", "a.jpg", "empty/"}
            << none << none << all
            << QStringList{"a.jpg", "b2/a.jpg", "b2/deep/z.jpg", "b2/y.jpg", "b10/x.jpg", "c.jpg"};
        // Only the last suffix counts, so e.jpg.txt is out. folder.jpg is a folder and is entered,
        // not taken as a picture.
        QTest::newRow("pictures by suffix, any case; other files left out")
            << QStringList{"a.txt", "b.JPEG", "c.Png", "d", "e.jpg.txt", "f.HEIC", "g.avif", "h.Tiff", "i.webp",
                           "j.GIF", "k.bmp", "l.heif", "m.tif", "n.ico", "folder.jpg/x.jpg"}
            << none << none << all
            << QStringList{"b.JPEG", "c.Png", "f.HEIC", "folder.jpg/x.jpg", "g.avif", "h.Tiff", "i.webp",
                           "j.GIF", "k.bmp", "l.heif", "m.tif"};
        QTest::newRow("hidden files and folders left out")
            << QStringList{".hidden.jpg", ".thumbnails/t.png", "shown.jpg"} << none << none << all
            << QStringList{"shown.jpg"};
        // a/up leads back to the root and a/self to a, both already being read. Following them
        // again would never end, or would list 1.jpg under several paths.
        QTest::newRow("link to the parent: a loop, each file once")
            << QStringList{"a/1.jpg", "b.jpg"} << QStringList{"a/up=..", "a/self=."} << none << all
            << QStringList{"a/1.jpg", "b.jpg"};
        // The link sorts before its target, so the pictures are reported under a/, the path they
        // were first reached by, and z is then known as the same folder.
        QTest::newRow("link to a sibling read before it: the sibling is not read again")
            << QStringList{"z/1.jpg", "z/2.jpg"} << QStringList{"a=z"} << none << all
            << QStringList{"a/1.jpg", "a/2.jpg"};
        QTest::newRow("link to a sibling read after it")
            << QStringList{"a/1.jpg", "m/"} << QStringList{"m/to-a=../a"} << none << all << QStringList{"a/1.jpg"};
        // Unlike folders, pictures are told apart by path: the link and its target are both
        // reported although they are one file.
        QTest::newRow("link to a picture is taken, a broken one not")
            << QStringList{"real/p.jpg"} << QStringList{"q.jpg=real/p.jpg", "r.jpg=gone.jpg"} << none << all
            << QStringList{"q.jpg", "real/p.jpg"};
        // s/x does not exist, yet the second entry must match s/3.jpg: the ".." has to be worked
        // out in the text of the path, not looked up on disk.
        QTest::newRow("entries already listed are skipped")
            << QStringList{"1.jpg", "2.jpg", "s/3.jpg", "s/4.jpg"} << none
            << QStringList{"2.jpg", "s/x/../3.jpg"} << all << QStringList{"1.jpg", "s/4.jpg"};
        // Roots keep the order given, so e comes before a.jpg. The later d/1.jpg and the second e
        // add nothing, and a file that is no picture or is missing is passed over.
        QTest::newRow("dropped files and folders, in their order, each once")
            << QStringList{"a.jpg", "notes.txt", "d/1.jpg", "d/2.jpg", "e/3.jpg"} << none << none
            << QStringList{"e", "a.jpg", "notes.txt", "d", "d/1.jpg", "gone.jpg", "e"}
            << QStringList{"e/3.jpg", "a.jpg", "d/1.jpg", "d/2.jpg"};
        // The subfolder is named first, so its picture leads; reading d afterwards adds only
        // 2.jpg.
        QTest::newRow("a folder and its own subfolder") << QStringList{"d/s/1.jpg", "d/2.jpg"} << none << none
            << QStringList{"d/s", "d"} << QStringList{"d/s/1.jpg", "d/2.jpg"};
        QTest::newRow("nothing there") << QStringList{"empty/"} << none << none << QStringList{"empty", "missing"}
                                       << none;
    }
    void scan()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, links);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, roots);
        QFETCH(QStringList, found);
        Tree tree;
        tree.make(entries);
#ifdef Q_OS_WIN
        if (!links.isEmpty())
            QSKIP("QFile::link makes shortcuts on Windows, not links");
        // Looks at the first entry only, so a row about hidden files must start with a dotted name
        // to be skipped here.
        if (entries.first().startsWith(QLatin1Char('.')))
            QSKIP("a leading dot does not hide a file on Windows");
#endif
        // Links come after the files, because QFile::link does not create the folder the link goes
        // into.
        QVERIFY(tree.link(links));

        PictureFolderScan scan(tree.native(listed));
        QCOMPARE(scan.scan(tree.native(roots)), tree.native(found));
        QVERIFY(!scan.wasCancelled());
        // The count must equal what is returned, so skipped duplicates and entries already listed
        // may not be counted as found.
        QCOMPARE(scan.progress().pictures, found.size());
    }

    // An entry of the list in another case is the same file only where the file system
    // ignores case; '/' (not the system's separator on Windows) counts as one everywhere.
    void listedInAnotherCase_data()
    {
        QTest::addColumn<int>("pathCase");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("case ignored") << int(Qt::CaseInsensitive) << QStringList{"Pics/b.jpg"};
        QTest::newRow("case counts") << int(Qt::CaseSensitive) << QStringList{"Pics/A.jpg", "Pics/b.jpg"};
    }
    void listedInAnotherCase()
    {
        QFETCH(int, pathCase);
        QFETCH(QStringList, found);
        Tree tree;
        tree.make({"Pics/A.jpg", "Pics/b.jpg"});
        // The case rule is passed in, not taken from the system, so both rows can run on any
        // platform. path() keeps the '/' on purpose, where native() would hide a separator
        // mismatch.
        PictureFolderScan scan({tree.path("Pics/a.JPG")}, Qt::CaseSensitivity(pathCase));
        QCOMPARE(scan.scan({tree.path("Pics")}), tree.native(found));
    }

    void unreadableFolderIsSkipped()
    {
#ifndef Q_OS_LINUX
        QSKIP("permission bits: Linux only");
#else
        Tree tree;
        tree.make({"a/1.jpg", "locked/2.jpg", "z/3.jpg"});
        QVERIFY(QFile::setPermissions(tree.path("locked"), QFileDevice::WriteOwner));
        // Declared after the tree, so it runs before the tree's destructor, which needs the folder
        // readable again to delete its contents. It also runs when a check fails or the test is
        // skipped.
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(tree.path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        const permissionBitsHold hold;
        // Tries the lock first: a privileged user such as root can list the folder whatever its
        // mode, and the check below would then fail for no fault of the scan.
        if (QDir(tree.path("locked")).entryList(QDir::Files).contains(QStringLiteral("2.jpg")))
            QSKIP("the folder stays readable (permission bits do not hold here)");
        PictureFolderScan scan;
        QCOMPARE(scan.scan({tree.path("")}), tree.native(QStringList{"a/1.jpg", "z/3.jpg"}));
        QVERIFY(!scan.wasCancelled());
#endif
    }

    void progressCounts()
    {
        Tree tree;
        tree.make({"a/1.jpg", "a/2.jpg", "b/3.jpg", "b/c/4.png", "b/c/notes.txt", "d/"});
        PictureFolderScan scan;
        QList<PictureFolderScan::Progress> reports;
        scan.setProgressReport([&](const PictureFolderScan::Progress &p) { reports << p; });
        QCOMPARE(scan.scan({tree.path("")}).size(), 4);
        QVERIFY(!reports.isEmpty());
        // Counts may stand still between two reports but never fall; starting at 1 gives each
        // report a predecessor.
        for (qsizetype i = 1; i < reports.size(); ++i)
            QVERIFY(reports[i].folders >= reports[i - 1].folders && reports[i].pictures >= reports[i - 1].pictures);
        // The last report has to carry the final totals, so one must still come after the last
        // change. The empty d counts as a folder, while notes.txt is missing from the pictures
        // below.
        QCOMPARE(reports.last().folders, 5);   // the root, a, b, b/c and d
        QCOMPARE(reports.last().pictures, 4);
    }

    void cancelStopsEarly_data()
    {
        QTest::addColumn<int>("cancelAfterFolders");   // 0: before the scan starts
        QTest::newRow("before it starts") << 0;
        QTest::newRow("after the first folders") << 3;
    }
    void cancelStopsEarly()
    {
        QFETCH(int, cancelAfterFolders);
        Tree tree;
        QStringList entries;
        // 100 pictures in 20 folders, listed by number. That is also the natural order (f2 before
        // f10), so the entries can serve as the full answer at the end.
        for (int folder = 0; folder < 20; ++folder)
            for (int file = 0; file < 5; ++file)
                entries << QStringLiteral("f%1/%2.jpg").arg(folder).arg(file);
        tree.make(entries);

        // The row with 0 sets the flag before the scan starts. It is declared before the scan,
        // which holds its address, and so outlives it.
        std::atomic<bool> cancel = cancelAfterFolders == 0;
        PictureFolderScan scan;
        scan.setCancelFlag(&cancel);
        qint64 foldersAfterCancel = -1;
        // The report that reaches the limit sets the flag; any later one lands in the first branch
        // and leaves its folder count. With a limit of 3, that count may not exceed 3. If no
        // report follows, the value stays -1 and passes.
        scan.setProgressReport([&](const PictureFolderScan::Progress &p) {
            if (cancel)
                foldersAfterCancel = p.folders;
            else if (p.folders >= cancelAfterFolders)
                cancel = true;
        });
        const QStringList found = scan.scan({tree.path("")});
        QVERIFY(scan.wasCancelled());
        // At most 5 pictures for each folder allowed: 15 of the 100 for a limit of 3, and none at
        // all when cancelled beforehand.
        QVERIFY2(found.size() <= 5 * cancelAfterFolders, qPrintable(QString::number(found.size())));
        QVERIFY2(foldersAfterCancel <= cancelAfterFolders, qPrintable(QString::number(foldersAfterCancel)));
        // What was found is a start of the full answer.
        QCOMPARE(found, tree.native(entries).mid(0, found.size()));
    }
};

QTEST_APPLESS_MAIN(TstPictureFolderScan)
#include "tst_picturefolderscan.moc"
