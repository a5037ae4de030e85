// SPDX-License-Identifier: GPL-3.0-or-later
// Every save of the program on a disk that takes no more: it fails with its own message,
// the file it would have replaced stays whole, and once there is room again the same save
// goes through. Two ways to run out: a file-size limit (RLIMIT_FSIZE, always available) and
// a real full file system (a small tmpfs in a mount namespace of this test's own, where the
// machine lets us make one).

#include "tests/support/TestFiles.h"
#include "tests/support/RecordingWallpaper.h"
#include "tests/support/TestJpeg.h"
#include "tests/support/TestSupport.h"
#include "core/Config.h"
#include "base/Errors.h"
#include "core/JpegToBmp.h"
#include "core/PictureListFile.h"
#include "core/WallpaperEngine.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

enum class DiskFull { SizeLimit, FullTmpfs };

// Takes every free block of the file system that holds folder, until destroyed.
class Filler {
public:
    explicit Filler(const QString &folder) : m_name(QFile::encodeName(folder + QStringLiteral("/filler")))
    {
        const int fd = ::open(m_name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), block.size()) > 0) {
        }
        m_full = errno == ENOSPC;
        ::fsync(fd);
        ::close(fd);
    }
    ~Filler() { ::unlink(m_name.constData()); }
    bool full() const { return m_full; }

private:
    QByteArray m_name;
    bool m_full = false;
};

// A program folder with every file the program writes already there.
struct SavedHome {
    TestHome home;
    RecordingWallpaper desktop;
    QStringList notices;
    std::unique_ptr<WallpaperEngine> engine;
    QString picture;

    SavedHome()
    {
        home.settings().setRunTimes(1);
        home.settings().setAutoRun(true);
        home.settings().setCurrentIndex(0);
        home.settings().setPicChangeIntervalMinutes(30);
        home.writeFile(QStringLiteral("new.jpg"), testjpeg::Make({64, 48, 3, false, false, 1}));
        home.writeFile(QStringLiteral("old.jpg"), testjpeg::Make({48, 64, 3, false, false, 2}));
        picture = home.file(QStringLiteral("new.jpg"));
        PictureListFile::writeListFile(home.file(QStringLiteral("PictureList.xml")),
                                     {picture, home.file(QStringLiteral("b.jpg"))});
        engine = std::make_unique<WallpaperEngine>(desktop, home.settings(), home.files(), home.codecs());
        engine->onShowMessage = [this](const QString &m) { notices << m; };
        // The bitmap of an earlier picture.
        engine->convertJpegToBitmap(home.file(QStringLiteral("old.jpg")), engine->bitmapFileName());
    }
};

// One save of the program; returns the message of what it raised, or of its notice.
using Save = std::function<QString(SavedHome &)>;

template <typename E, typename F>
QString messageOf(F &&step)
{
    try {
        step();
    } catch (const E &e) {
        return e.message();
    }
    return {};
}

// The content of each file, or a mark for a file that is not there.
QMap<QString, QByteArray> snapshot(const QStringList &files)
{
    QMap<QString, QByteArray> contents;
    for (const QString &file : files) {
        QFile f(file);
        contents[file] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    return contents;
}

} // namespace

Q_DECLARE_METATYPE(Save)
Q_DECLARE_METATYPE(DiskFull)

class TstFullDisk : public QObject {
    Q_OBJECT

private:
    QString m_tmpfs;   // empty when this machine gives us none


private Q_SLOTS:
    void initTestCase()
    {
        // Our own mount namespace (this thread only), with nothing passed back to the
        // machine's, and a 512 kB tmpfs in it.
        QByteArray point = QFile::encodeName(QDir::tempPath() + QStringLiteral("/fulldisk-XXXXXX"));
        if (!::mkdtemp(point.data()))
            return;
        if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
            && ::mount("tmpfs", point.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k,mode=0700") == 0)
            m_tmpfs = QFile::decodeName(point);
        else
            ::rmdir(point.constData());
    }

    void cleanupTestCase()
    {
        if (!m_tmpfs.isEmpty()) {
            ::umount(QFile::encodeName(m_tmpfs).constData());
            ::rmdir(QFile::encodeName(m_tmpfs).constData());
        }
    }

    void everySave_data()
    {
        QTest::addColumn<DiskFull>("how");
        QTest::addColumn<Save>("save");
        QTest::addColumn<QString>("message");   // %1: the program folder
        QTest::addColumn<QString>("file");      // the file the save replaces, in the program folder or config home

        const QList<std::tuple<const char *, Save, QString, QString>> saves = {
            {"cursor", [](SavedHome &h) { return messageOf<IniFileError>([&] { h.home.settings().setCurrentIndex(1); }); },
             QStringLiteral("Unable to write to %1Wallpaper.ini"), QStringLiteral("Wallpaper.ini")},
            {"random order", [](SavedHome &h) { return messageOf<IniFileError>([&] { h.home.settings().setChangePicRandom(true); }); },
             QStringLiteral("Unable to write to %1Wallpaper.ini"), QStringLiteral("Wallpaper.ini")},
            {"interval", [](SavedHome &h) { return messageOf<IniFileError>([&] { h.home.settings().setPicChangeIntervalMinutes(5); }); },
             QStringLiteral("Unable to write to %1Wallpaper.ini"), QStringLiteral("Wallpaper.ini")},
            {"advertisement day", [](SavedHome &h) { return messageOf<IniFileError>([&] { h.home.settings().setRightBottomDate(20240101); }); },
             QStringLiteral("Unable to write to %1Wallpaper.ini"), QStringLiteral("Wallpaper.ini")},
            {"picture list", [](SavedHome &h) { return messageOf<PictureListFileError>([&] { h.engine->savePicList({QStringLiteral("/x.jpg")}); }); },
             QStringLiteral("Unable to write to %1PictureList.xml ("), QStringLiteral("PictureList.xml")},
            {"delete current picture", [](SavedHome &h) { return messageOf<PictureListFileError>([&] { h.engine->deleteCurrentPicture(); }); },
             QStringLiteral("Unable to write to %1PictureList.xml ("), QStringLiteral("PictureList.xml")},
            {"wallpaper bitmap", [](SavedHome &h) { h.engine->applyCurrentPicture(); return h.notices.join(u'|'); },
             QStringLiteral("%1new.jpg 图片转换失败。"), QStringLiteral("Wallpaper.bmp")},
            {"autostart entry", [](SavedHome &h) { return messageOf<SessionStoreError>([&] { h.home.settings().setAutoRun(true); }); },
             QStringLiteral("Failed to set data for 'LumivaWallpaper'"), QString()},
            {"start counter", [](SavedHome &h) { return messageOf<SessionStoreError>([&] { h.home.settings().setRunTimes(2); }); },
             QStringLiteral("Failed to set data for 'RunTimes'"), QString()},
        };
        for (const auto &[name, save, message, file] : saves) {
            QTest::addRow("%s, file-size limit", name) << DiskFull::SizeLimit << save << message << file;
            QTest::addRow("%s, full file system", name) << DiskFull::FullTmpfs << save << message << file;
        }
    }

    void everySave()
    {
        QFETCH(DiskFull, how);
        QFETCH(Save, save);
        QFETCH(QString, message);
        QFETCH(QString, file);
        if (how == DiskFull::FullTmpfs) {
            if (m_tmpfs.isEmpty())
                QSKIP("no tmpfs of our own here (needs a private mount namespace)");
            qputenv("TMPDIR", QFile::encodeName(m_tmpfs));
        }
        const auto restoreTmp = qScopeGuard([] { qunsetenv("TMPDIR"); });

        SavedHome h;
        const QStringList files{h.home.files().pictureList, h.home.file(QStringLiteral("Wallpaper.ini")), h.home.files().bitmap,
                                XdgSessionStoreFiles().first, XdgSessionStoreFiles().second};
        const auto before = snapshot(files);
        const QStringList listBefore = h.engine->picList();
        const QStringList folderBefore = folderContents(h.home.appPath());

        QString actual;
        {
            std::unique_ptr<FileSizeLimit> limit;
            std::unique_ptr<Filler> filler;
            if (how == DiskFull::SizeLimit)
                limit = std::make_unique<FileSizeLimit>(1);   // one byte gets through, then EFBIG
            else
                QVERIFY((filler = std::make_unique<Filler>(m_tmpfs))->full());
            actual = save(h);
        }

        QVERIFY2(actual.startsWith(message.arg(h.home.appPath())),
                 qPrintable(QStringLiteral("message: %1").arg(actual)));
        // Nothing lost: every file as before, no temporary file left, the list held as before.
        QCOMPARE(snapshot(files), before);
        QCOMPARE(h.engine->picList(), listBefore);
        QCOMPARE(folderContents(h.home.appPath()), folderBefore);

        // With room again, the same save goes through.
        h.notices.clear();
        QCOMPARE(save(h), QString());
        if (!file.isEmpty())
            QVERIFY(snapshot(files) != before);
    }

    // A picture whose bitmap the disk cannot hold is refused before anything is written,
    // instead of being written until the disk is full.
    void bitmapLargerThanTheFreeSpace()
    {
        if (m_tmpfs.isEmpty())
            QSKIP("no tmpfs of our own here (needs a private mount namespace)");
        qputenv("TMPDIR", QFile::encodeName(m_tmpfs));
        const auto restoreTmp = qScopeGuard([] { qunsetenv("TMPDIR"); });
        SavedHome h;
        const QByteArray oldBitmap = h.home.readFile(QStringLiteral("Wallpaper.bmp"));
        // 500 x 400 pixels: a bitmap of 586 kB, on a file system of 512 kB.
        h.home.writeFile(QStringLiteral("new.jpg"), testjpeg::Make({500, 400, 3, false, false, 3}));
        const auto freeBytes = [this] {
            struct statvfs disk {};
            ::statvfs(QFile::encodeName(m_tmpfs).constData(), &disk);
            return quint64(disk.f_bavail) * disk.f_frsize;
        };
        const quint64 before = freeBytes();

        const QString message = messageOf<JpegError>([&] { convertJpegToBitmapFile(h.picture, h.engine->bitmapFileName()); });

        QVERIFY2(message.contains(QStringLiteral("not enough free space for the bitmap (586 kB needed")), qPrintable(message));
        QCOMPARE(h.home.readFile(QStringLiteral("Wallpaper.bmp")), oldBitmap);
        QCOMPARE(freeBytes(), before);
    }

private:
    // The autostart entry and the start counter.
    static std::pair<QString, QString> XdgSessionStoreFiles()
    {
        const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
        return {home + QStringLiteral("/autostart/LumivaWallpaper.desktop"), home + QStringLiteral("/LumivaWallpaper/RunTimes")};
    }
};

QTEST_GUILESS_MAIN(TstFullDisk)
#include "tst_fulldisk.moc"
