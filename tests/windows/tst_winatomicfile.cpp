// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-file writer on Windows: what the folder holds after a save, after a failed one and
// after a writer that was killed half-way.

#include "tests/support/TestFiles.h"
#include "platform/AtomicFile.h"
#include "platform/windows/WinHandle.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdio>

namespace {

// Child mode: starts a save of "half written" over the file, says so, and waits to be killed.
int writeAndWait(const QString &target)
{
    fs::TempFile temp(target);
    if (!temp.isOpen() || !fs::writeAllAt(temp.fd(), "half written", 12, 0))
        return 2;
    std::puts("written");
    std::fflush(stdout);
    ::Sleep(60000);
    return 3;
}

} // namespace

class TstWinAtomicFile : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_target;
    int m_case = 0;

private Q_SLOTS:
    void init()
    {
        // A folder per case: a name that differs only in letter case is the same file here.
        const QString folder = m_dir.path() + QStringLiteral("/%1-%2").arg(QTest::currentTestFunction()).arg(++m_case);
        QVERIFY(QDir().mkpath(folder));
        m_target = folder + QStringLiteral("/PictureList.xml");
        writeFile(m_target, "old content");
    }

    void replacesTheWholeFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("longer") << QStringLiteral("PictureList.xml") << QByteArray("new content, longer than the old");
        QTest::newRow("shorter") << QStringLiteral("PictureList.xml") << QByteArray("new");
        QTest::newRow("empty") << QStringLiteral("PictureList.xml") << QByteArray();
        QTest::newRow("new file, chinese name") << QStringLiteral("壁纸列表.xml") << QByteArray("\xB1\xDA\xD6\xBD");
    }
    void replacesTheWholeFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString folder = QFileInfo(m_target).absolutePath();
        const QString file = folder + QLatin1Char('/') + name;
        QVERIFY(fs::writeFileAtomically(file, content));
        QCOMPARE(readFile(file), content);
        QStringList expected{QStringLiteral("PictureList.xml"), name};
        expected.removeDuplicates();
        expected.sort();
        QCOMPARE(folderContents(folder), expected);
    }

    // The bitmap writer fills its file out of order.
    void streamedWrites()
    {
        {
            fs::TempFile temp(m_target);
            QVERIFY(temp.isOpen());
            QVERIFY(fs::writeAllAt(temp.fd(), "world", 5, 6));
            QVERIFY(fs::writeAllAt(temp.fd(), "hello ", 6, 0));
            QCOMPARE(readFile(m_target), QByteArray("old content"));   // not yet
            QVERIFY(temp.commit(fs::TempFile::Flush::No));
        }
        QCOMPARE(readFile(m_target), QByteArray("hello world"));
        QCOMPARE(folderContents(QFileInfo(m_target).absolutePath()), QStringList{QStringLiteral("PictureList.xml")});
    }

    void abandonedSaveLeavesNothing()
    {
        {
            fs::TempFile temp(m_target);
            QVERIFY(temp.isOpen());
            QVERIFY(fs::writeAllAt(temp.fd(), "half", 4, 0));
        }
        QCOMPARE(readFile(m_target), QByteArray("old content"));
        QCOMPARE(folderContents(QFileInfo(m_target).absolutePath()), QStringList{QStringLiteral("PictureList.xml")});
    }

    // The old file stays whole, no temporary file stays, and errno says why.
    void failedReplaceKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("error");
        QTest::newRow("target open without delete sharing") << QStringLiteral("open") << EACCES;
        QTest::newRow("target is a folder") << QStringLiteral("folder") << EACCES;
    }
    void failedReplaceKeepsTheOldFile()
    {
        QFETCH(QString, how);
        QFETCH(int, error);
        win::UniqueHandle holder;
        QString target = m_target;
        if (how == QLatin1String("open")) {
            holder = win::adoptFile(::CreateFileW(win::wide(QDir::toNativeSeparators(target)), GENERIC_READ,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
            QVERIFY(holder);
        } else {
            QFile::remove(target);
            QVERIFY(QDir().mkdir(target));
        }
        errno = 0;
        QVERIFY(!fs::writeFileAtomically(target, "new content"));
        QCOMPARE(errno, error);
        holder.reset();
        if (how != QLatin1String("folder"))
            QCOMPARE(readFile(target), QByteArray("old content"));
        QCOMPARE(folderContents(QFileInfo(target).absolutePath()), QStringList{QStringLiteral("PictureList.xml")});
    }

    void missingFolder()
    {
        const QString target = m_dir.path() + QStringLiteral("/missing/PictureList.xml");
        errno = 0;
        QVERIFY(!fs::writeFileAtomically(target, "new"));
        QCOMPARE(errno, ENOENT);
        fs::TempFile temp(target);
        QVERIFY(!temp.isOpen());
        QVERIFY(!temp.commit());
    }

    // The start's sweep knows the names the writer gives its temporaries.
    void temporaryNamesAreKnown()
    {
        fs::TempFile temp(m_target);
        QVERIFY(temp.isOpen());
        QStringList names = folderContents(QFileInfo(m_target).absolutePath());
        QCOMPARE(names.size(), 2);
        names.removeAll(QStringLiteral("PictureList.xml"));
        QCOMPARE(fs::temporaryOwner(names.value(0)), QStringLiteral("PictureList.xml"));
        QCOMPARE(fs::temporaryOwner(QStringLiteral("PictureList.xml")), QString());
    }

    // What the start removes: exactly the temporaries the writer makes for the files named,
    // and only plain files.
    void removeStaleTemporaries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("removed");

        QTest::newRow("a temporary") << QStringLiteral("PictureList.xml.tmp-az09xq") << false << true;
        QTest::newRow("letters the writer does not use") << QStringLiteral("PictureList.xml.tmp-AZ09XQ") << false << false;
        QTest::newRow("five letters") << QStringLiteral("PictureList.xml.tmp-az09x") << false << false;
        QTest::newRow("of a file not ours") << QStringLiteral("Notes.xml.tmp-az09xq") << false << false;
        QTest::newRow("a folder") << QStringLiteral("PictureList.xml.tmp-az09xq") << true << false;
    }
    void removeStaleTemporaries()
    {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        QFETCH(bool, removed);
        const QString path = QFileInfo(m_target).absolutePath() + QLatin1Char('/') + name;
        if (folder)
            QVERIFY(QDir().mkdir(path));
        else
            writeFile(path, "left by a crash");
        QCOMPARE(fs::removeStaleTemporaries(QStringList{m_target}), removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(path), !removed);
        QCOMPARE(readFile(m_target), QByteArray("old content"));
    }

    // A save goes through a symbolic link, whether its target exists or not, and never
    // replaces the link; where the end of the link cannot be written, the save fails.
    void writesThroughLinks_data()
    {
        QTest::addColumn<QString>("linkTo");   // relative to the test's folder
        QTest::addColumn<int>("error");        // 0: written

        QTest::newRow("to a file") << QStringLiteral("PictureList.xml") << 0;
        QTest::newRow("dangling, its folder there") << QStringLiteral("drive\\list.xml") << 0;
        QTest::newRow("dangling, the drive not attached") << QStringLiteral("unattached\\list.xml") << ENOENT;
        QTest::newRow("link loop") << QStringLiteral("link.xml") << ELOOP;
    }
    void writesThroughLinks()
    {
        QFETCH(QString, linkTo);
        QFETCH(int, error);
        const QString folder = QFileInfo(m_target).absolutePath();
        QVERIFY(QDir(folder).mkdir(QStringLiteral("drive")));
        const QString link = folder + QStringLiteral("/link.xml");
        // Wine 8 reports success and makes nothing; Windows wants developer mode or the privilege.
        if (!::CreateSymbolicLinkW(win::wide(QDir::toNativeSeparators(link)), win::wide(linkTo),
                                   SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)
            || !QFileInfo(link).isSymbolicLink())
            QSKIP("this system makes no symbolic links here");
        errno = 0;
        const bool written = fs::writeFileAtomically(link, "new content");
        const int reason = errno;
        QCOMPARE(written, error == 0);
        QVERIFY(QFileInfo(link).isSymbolicLink());
        if (written) {
            QCOMPARE(readFile(folder + QLatin1Char('/') + QDir::fromNativeSeparators(linkTo)), QByteArray("new content"));
        } else {
            QCOMPARE(reason, error);
            QCOMPARE(readFile(m_target), QByteArray("old content"));
        }
    }

    // The system removes the temporary file of a writer that dies before committing.
    void killedWriterLeavesNothing()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write-and-wait"), m_target});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(30000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("written"));
        QCOMPARE(folderContents(QFileInfo(m_target).absolutePath()).size(), 2);   // ours and the half-written one
        child.kill();
        QVERIFY(child.waitForFinished(30000));
        QTRY_COMPARE(folderContents(QFileInfo(m_target).absolutePath()), QStringList{QStringLiteral("PictureList.xml")});
        QCOMPARE(readFile(m_target), QByteArray("old content"));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();   // wide, unlike argv
    if (args.size() == 3 && args[1] == QLatin1String("--write-and-wait"))
        return writeAndWait(args[2]);
    TstWinAtomicFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_winatomicfile.moc"
