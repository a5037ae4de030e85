// SPDX-License-Identifier: GPL-3.0-or-later
// The program killed while it saves: tests/crashwriter saves the settings file, the list file
// and the bitmap in a loop, and is killed with SIGKILL at random moments. Afterwards each
// file is one complete version, never a mix or a cut-off one, and the next start leaves no
// temporary file of theirs.

#include "tests/support/TestFiles.h"
#include "tests/robustness/CrashVersions.h"
#include "tests/support/TestJpeg.h"
#include "core/IniFile.h"
#include "core/JpegToBmp.h"
#include "core/PictureListFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <map>
#include <set>

namespace {

// A settings file as a user may keep it: long, with comments and other sections.
QByteArray handEditedSettings()
{
    QByteArray ini = "; Lumiva wallpaper settings, edited by hand\n[Notes]\n";
    for (int i = 0; i < 3000; ++i)
        ini += "; line " + QByteArray::number(i) + " of the notes the user keeps here\n";
    return ini + "[System]\nPicChangeInterval=5\nCurrentIndex=0\n";
}

struct FileVersions {
    QString name;
    std::map<QByteArray, QString> complete;   // content -> which version
    bool mayBeAbsent = false;
};

} // namespace

class TstCrashSafety : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::vector<FileVersions> m_files;
    QString m_jpegs[2];

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // What each file may hold at any moment: its state before the first save, or one of
    // the two versions the writer saves, each made here with the same code.
    void expectVersions()
    {
        QTemporaryDir scratch;
        const QByteArray seed = handEditedSettings();
        FileVersions ini{QStringLiteral("Wallpaper.ini"), {{seed, QStringLiteral("as before")}}};
        FileVersions list{QStringLiteral("PictureList.xml"), {}, true};
        FileVersions bitmap{QStringLiteral("Wallpaper.bmp"), {}, true};
        for (int v = 0; v < 2; ++v) {
            const QString iniFile = scratch.filePath(QStringLiteral("Wallpaper.ini"));
            writeFile(iniFile, seed);
            IniFile(iniFile).writeInteger(QStringLiteral("System"), QStringLiteral("CurrentIndex"),
                                           crashversions::CurrentIndex(v));
            ini.complete[readFile(iniFile)] = QStringLiteral("version %1").arg(v);
            list.complete[PictureListFile::serialize(crashversions::PictureList(v))] = QStringLiteral("version %1").arg(v);
            const QString bmpFile = scratch.filePath(QStringLiteral("Wallpaper.bmp"));
            convertJpegToBitmapFile(m_jpegs[v], bmpFile);
            bitmap.complete[readFile(bmpFile)] = QStringLiteral("version %1").arg(v);
        }
        QCOMPARE(ini.complete.size(), std::size_t(3));
        QCOMPARE(list.complete.size(), std::size_t(2));
        QCOMPARE(bitmap.complete.size(), std::size_t(2));
        m_files = {ini, list, bitmap};
    }

    static QStringList temporaries(const QString &home)
    {
        return QDir(home).entryList({QStringLiteral("*.tmp-*")}, QDir::Files | QDir::Hidden);
    }

    QString writer() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/crashwriter"); }

    // Starts the writer on home and waits until it begins to save.
    void startWriter(QProcess &process, const QString &home) const
    {
        process.setProgram(writer());
        process.setArguments({home, m_jpegs[0], m_jpegs[1]});
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
        while (!process.canReadLine())
            QVERIFY2(process.waitForReadyRead(10000), "the writer did not start saving");
        QCOMPARE(process.readLine(), QByteArray("ready\n"));
    }

    // How long one round of the three saves takes here (a sanitizer build is much slower).
    qint64 roundMs()
    {
        QTemporaryDir home;
        QProcess process;
        startWriter(process, home.path());
        QElapsedTimer clock;
        clock.start();
        int rounds = 0;
        while (rounds < 4 && process.waitForReadyRead(10000))
            rounds += int(process.readAll().count('.'));
        process.kill();
        process.waitForFinished();
        return rounds > 0 ? clock.elapsed() / rounds : 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        for (int v = 0; v < 2; ++v) {
            m_jpegs[v] = path(QStringLiteral("source%1.jpg").arg(v));
            // Several megabytes of bitmap each, in different shapes.
            writeFile(m_jpegs[v], testjpeg::Make({v == 0 ? 1600 : 1000, v == 0 ? 1000 : 1400, 3, false, false, v}));
        }
        expectVersions();
    }

    void killedWhileSaving()
    {
        QVERIFY2(QFileInfo(writer()).isExecutable(), qPrintable(writer()));
        const qint64 round = roundMs();
        QVERIFY2(round > 0, "the writer saved nothing");
        // Kills spread over the first three rounds of each run.
        const quint32 maxDelayUs = quint32(3 * round * 1000);
        const QString home = path(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        writeFile(home + QStringLiteral("/Wallpaper.ini"), handEditedSettings());

        std::map<QString, std::set<QString>> seen;
        QRandomGenerator random(20240601);
        QElapsedTimer clock;
        clock.start();
        int kills = 0;
        std::set<QString> leftByKills;   // each start of the writer removes those of the kill before
        // Bounded by count and by time; a slow machine (or a sanitizer build) makes fewer.
        while (kills < 200 && clock.elapsed() < 45000) {
            QProcess process;
            startWriter(process, home);
            QThread::usleep(random.bounded(maxDelayUs));
            QVERIFY2(process.state() == QProcess::Running, "the writer stopped by itself");
            process.kill();   // SIGKILL: no destructor, no flush
            QVERIFY(process.waitForFinished());
            ++kills;
            for (const QString &name : temporaries(home))
                leftByKills.insert(name);

            for (const FileVersions &file : m_files) {
                const QString name = home + QLatin1Char('/') + file.name;
                if (!QFileInfo::exists(name)) {
                    QVERIFY2(file.mayBeAbsent, qPrintable(file.name + QStringLiteral(" lost")));
                    seen[file.name].insert(QStringLiteral("absent"));
                    continue;
                }
                const auto version = file.complete.find(readFile(name));
                QVERIFY2(version != file.complete.end(),
                         qPrintable(QStringLiteral("%1 is no complete version after kill %2 (%3 bytes)")
                                        .arg(file.name).arg(kills).arg(QFileInfo(name).size())));
                seen[file.name].insert(version->second);
            }
        }

        const QStringList leftovers = temporaries(home);
        qInfo("%d kills in %lld ms (a round of saves takes %lld ms); temporary files left by them: %lld, "
              "by the last: %lld",
              kills, clock.elapsed(), round, qint64(leftByKills.size()), qint64(leftovers.size()));
        // The next start takes them away, and only them.
        QProcess start;
        start.start(writer(), {home});
        QVERIFY(start.waitForFinished(10000));
        QCOMPARE(start.exitCode(), 0);
        QCOMPARE(start.readAllStandardOutput().trimmed(), QByteArray::number(leftovers.size()));
        QCOMPARE(temporaries(home), QStringList());
        for (const FileVersions &file : m_files) {
            const QString name = home + QLatin1Char('/') + file.name;
            QVERIFY2(file.mayBeAbsent || QFileInfo::exists(name), qPrintable(file.name));
            QVERIFY2(!QFileInfo::exists(name) || file.complete.count(readFile(name)), qPrintable(file.name));
        }
        for (const auto &[name, versions] : seen)
            qInfo("%s seen as: %s", qPrintable(name), qPrintable(QStringList(versions.begin(), versions.end()).join(", ")));
        QVERIFY2(kills >= 50, "too few kills to mean anything");
        // The kills landed all over the loop: every file was caught in both versions.
        for (const FileVersions &file : m_files) {
            QVERIFY2(seen[file.name].count(QStringLiteral("version 0")) && seen[file.name].count(QStringLiteral("version 1")),
                     qPrintable(file.name));
        }
    }
};

QTEST_GUILESS_MAIN(TstCrashSafety)
#include "tst_crashsafety.moc"
