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

private Q_SLOTS:
    void init()
    {
        const QString folder = m_dir.path() + QStringLiteral("/%1").arg(QTest::currentTestFunction());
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
