// The whole-file writer: what the folder holds while a save is under way and after it.

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Hidden entries are listed too, so a leftover temporary file shows up even if its name starts
// with a dot.
QStringList contents(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Probes by opening an unnamed file in the folder itself, as support depends on the file system.
// Closing it frees it, so the probe leaves nothing behind.
bool hasUnnamedFiles(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

class TstAtomicFile : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FDir;
    QString FTarget;

private Q_SLOTS:
    // Runs before each test. The folder is shared by all of them, so the target is made afresh
    // with known content and mode.
    void init()
    {
        QVERIFY(FDir.isValid());
        FTarget = FDir.filePath(QStringLiteral("PictureList.xml"));
        QFile::remove(FTarget);
        QFile f(FTarget);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        // Set with chmod because the umask does not apply to it; 0640 also differs from the 0644
        // that a new file gets under the common umask 022.
        QCOMPARE(::chmod(QFile::encodeName(FTarget).constData(), 0640), 0);
    }

    // A process killed in the middle of a save leaves no temporary file behind: until the
    // rename, the new content has no name in the folder.
    void unnamedUntilCommitted()
    {
        if (!hasUnnamedFiles(FDir.path()))
            QSKIP("this file system has no unnamed files (O_TMPFILE); a temporary name is used");
        fs::TTempFile temp(FTarget);
        QVERIFY(temp.IsOpen());
        QVERIFY(fs::WriteAllAt(temp.Fd(), "new content", 11, 0));
        // The content is written but not committed, so the only name listed is the old target's.
        QCOMPARE(contents(FDir.path()), QStringList{QStringLiteral("PictureList.xml")});
        QVERIFY(temp.Commit());
        QCOMPARE(readFile(FTarget), QByteArray("new content"));
        QCOMPARE(contents(FDir.path()), QStringList{QStringLiteral("PictureList.xml")});
    }

    // The inner block ends without Commit(), so the destructor has run before the folder is
    // checked.
    void abandonedSaveLeavesOldFile()
    {
        {
            fs::TTempFile temp(FTarget);
            QVERIFY(temp.IsOpen());
            QVERIFY(fs::WriteAllAt(temp.Fd(), "half", 4, 0));
        }
        QCOMPARE(readFile(FTarget), QByteArray("old"));
        QCOMPARE(contents(FDir.path()), QStringList{QStringLiteral("PictureList.xml")});
    }

    void keepsTheFileMode()
    {
        QVERIFY(fs::WriteFileAtomically(FTarget, "new"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(FTarget).constData(), &st), 0);
        // st_mode also carries the file type: a regular file reads 0100640, and the mask leaves
        // 0640.
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QCOMPARE(readFile(FTarget), QByteArray("new"));
    }
};

QTEST_GUILESS_MAIN(TstAtomicFile)
#include "tst_atomicfile.moc"
