// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/FilePermissions.h"
#include "platform/linux/XdgSessionStore.h"
#include "base/Errors.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Exercises the store that keeps the start-with-session entry and the run counter as files below a
// config home. Tests build a store on a folder of their own, drive it through its setters or plant
// raw bytes at the path the store reports, then check what the getters return and what lies on
// disk. Reads and writes are held to different rules: a malformed entry or a failed write raises
// SessionStoreError, while an entry without read permission counts as off and a junk counter as
// zero. QtTest calls a function once per data row, so rows do not share files either.
class TstSessionStore : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so the homes of earlier cases stay on disk until the run
    // ends; separation comes from the numbered subfolders.
    QTemporaryDir m_dir;
    // Incremented before use, so the first home is "home1" and no number comes twice in a run.
    int m_case = 0;

    // A fresh config home per test function.
    QString newHome() { return m_dir.path() + QStringLiteral("/home%1").arg(++m_case); }

    // Plants an entry without going through the store's own writer, so a test can offer content
    // the store would not produce. A failed QVERIFY in here returns from this helper alone; the
    // calling test carries on, though it is already marked as failed.
    static void writeEntry(const XdgSessionStore &store, const QByteArray &content)
    {
        // QFile creates a file but not its folder, and a fresh home has no autostart folder yet.
        QDir().mkpath(QFileInfo(store.autostartFile()).absolutePath());
        QFile f(store.autostartFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

private Q_SLOTS:
    // Paths whose characters have a meaning in an Exec line: blanks split arguments, quotes,
    // backticks, dollars and backslashes need escaping, and a percent sign starts a field code.
    void autostartRoundTrip_data()
    {
        QTest::addColumn<QString>("exe");
        QTest::newRow("plain") << QStringLiteral("/opt/lumiva/lumiva-wallpaper");
        QTest::newRow("blanks") << QStringLiteral("/home/u/My Programs/lumiva-wallpaper");
        QTest::newRow("shell characters") << QStringLiteral("/tmp/a\"b`c$d\\e;f&g|h/lumiva-wallpaper");
        // Written as it stands, "%u" would be a field code for a URL, so this path survives only
        // if the percent sign is escaped on writing and restored on reading.
        QTest::newRow("percent") << QStringLiteral("/tmp/100%u/lumiva-wallpaper");
        QTest::newRow("chinese") << QStringLiteral("/home/用户/壁纸/lumiva-wallpaper");
    }
    void autostartRoundTrip()
    {
        QFETCH(QString, exe);
        XdgSessionStore store(newHome());
        QVERIFY(!store.autoRun(exe));
        store.setAutoRun(true, exe);
        QVERIFY(store.autoRun(exe));
        QVERIFY(store.autoRun(exe.toUpper()));   // letter case does not matter
        // One more character at the end makes it a different program: a comparison by prefix would
        // wrongly accept it.
        QVERIFY(!store.autoRun(exe + QStringLiteral("2")));
        store.setAutoRun(false, exe);
        // Switching off deletes the entry instead of leaving one marked as disabled.
        QVERIFY(!QFile::exists(store.autostartFile()));
        store.setAutoRun(false, exe);   // removing an absent entry is no error
    }

    void entryIsAValidDesktopEntry()
    {
        XdgSessionStore store(newHome());
        // The blank in the path is what makes the quotes in the expected Exec line necessary.
        store.setAutoRun(true, QStringLiteral("/x y/lumiva-wallpaper"));
        QFile f(store.autostartFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.startsWith("[Desktop Entry]\nType=Application\n"));
        // The line breaks on both sides pin the match to a whole line, so neither a longer key
        // ending in "Exec" nor trailing arguments would pass.
        QVERIFY(text.contains("\nExec=\"/x y/lumiva-wallpaper\"\n"));
        // Started before the panel, the program would find no tray to put its icon in.
        QVERIFY(text.contains("\nX-GNOME-Autostart-Delay=5\n"));
        QVERIFY(text.contains("\nX-KDE-autostart-after=panel\n"));
        QVERIFY(text.contains("\nX-LXQt-Need-Tray=true\n"));

        // The outside validator comes last, so where it is not installed the checks above have
        // already run and the skip costs just this final one.
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed");
        QProcess validate;
        // Puts standard error into the same stream, so the one readAll below collects complaints
        // from either channel.
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {store.autostartFile()});
        QVERIFY(validate.waitForFinished(10000));
        const QByteArray complaints = validate.readAll();
        // Output counts as failure even with exit code 0, so a mere warning from the validator
        // fails the test and is shown as its message.
        QVERIFY2(validate.exitCode() == 0 && complaints.isEmpty(), complaints.constData());
    }

    void existingEntries_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("expected");
        // The path is compared without the arguments after it: "/opt/l/lumiva-wallpaper --x" still
        // counts as this program.
        QTest::newRow("unquoted exec with arguments")
            << QByteArray("[Desktop Entry]\nType=Application\nExec=/opt/l/lumiva-wallpaper --x\n") << true;
        QTest::newRow("another copy elsewhere")
            << QByteArray("[Desktop Entry]\nExec=/old/place/lumiva-wallpaper\n") << false;
        QTest::newRow("hidden by the user")
            << QByteArray("[Desktop Entry]\nExec=/opt/l/lumiva-wallpaper\nHidden=true\n") << false;
        QTest::newRow("switched off in GNOME")
            << QByteArray("[Desktop Entry]\nExec=/opt/l/lumiva-wallpaper\nX-GNOME-Autostart-enabled=false\n") << false;
        // The later Exec=/other belongs to the action group; a parser that ignored group headers
        // would let it replace the first one and answer false.
        QTest::newRow("exec in another group does not count")
            << QByteArray("[Desktop Entry]\nExec=/opt/l/lumiva-wallpaper\n[Desktop Action x]\nExec=/other\n") << true;
        // Only the file's first bytes may be a byte-order mark; elsewhere U+FEFF is part of a key.
        QTest::newRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBF[Desktop Entry]\nExec=/opt/l/lumiva-wallpaper\n") << true;
        // The mark becomes part of the key's name, so no Hidden key is set and the entry stays on.
        QTest::newRow("U+FEFF before Hidden is another key")
            << QByteArray("[Desktop Entry]\nExec=/opt/l/lumiva-wallpaper\n\xEF\xBB\xBFHidden=true\n") << true;
    }
    void existingEntries()
    {
        QFETCH(QByteArray, content);
        XdgSessionStore store(newHome());
        writeEntry(store, content);
        QTEST(store.autoRun(QStringLiteral("/opt/l/lumiva-wallpaper")), "expected");
        // For the rows that read as off, this also shows that a leftover Hidden or GNOME switch
        // does not survive the rewrite.
        store.setAutoRun(true, QStringLiteral("/opt/l/lumiva-wallpaper"));   // replaces whatever was there
        QVERIFY(store.autoRun(QStringLiteral("/opt/l/lumiva-wallpaper")));
    }

    // Contents that make autoRun throw, unlike the rows above, which are well formed enough to get
    // a yes or no.
    void invalidEntry_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("no group") << QByteArray("Exec=/opt/l/lumiva-wallpaper\n");
        QTest::newRow("no exec") << QByteArray("[Desktop Entry]\nType=Application\n");
        // The length is given because the first byte is zero: taken as a C string the array would
        // be empty and repeat the first row.
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff", 4);
        // One mark is dropped at the start of the file; the second then stands before the bracket,
        // so the line is no group header.
        QTest::newRow("U+FEFF after the byte-order mark")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[Desktop Entry]\nExec=/opt/l/lumiva-wallpaper\n");
        // The literal is split because a hex escape takes in all hex digits that follow, and the E
        // of Exec is one. The Hidden row above needs no split, as H is not a hex digit.
        QTest::newRow("U+FEFF before Exec") << QByteArray("[Desktop Entry]\n\xEF\xBB\xBF" "Exec=/opt/l/lumiva-wallpaper\n");
    }
    void invalidEntry()
    {
        QFETCH(QByteArray, content);
        XdgSessionStore store(newHome());
        writeEntry(store, content);
        try {
            store.autoRun(QStringLiteral("/opt/l/lumiva-wallpaper"));
            QFAIL("no exception");
        } catch (const SessionStoreError &e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid data type for 'LumivaWallpaper'"));
        }
    }

    // An entry we may not read is no error box: it reads as not starting with the session.
    void unreadableEntryIsOff()
    {
        const QString exe = QStringLiteral("/opt/l/lumiva-wallpaper");
        XdgSessionStore store(newHome());
        store.setAutoRun(true, exe);
        QVERIFY2(makeUnreadable(store.autostartFile()), "the entry stays readable");
        const permissionBitsHold hold;
        // Starts as true so that the final check passes only if autoRun really returned false.
        bool on = true;
        try {
            on = store.autoRun(exe);
        } catch (const SessionStoreError &e) {
            QFAIL(qPrintable(e.message()));
        }
        QVERIFY(!on);
    }

    void runTimes()
    {
        const QString home = newHome();
        XdgSessionStore store(home);
        // No counter has been stored yet, which reads as zero and not as an error.
        QCOMPARE(store.runTimes(), 0);
        QVERIFY(QDir(home + QStringLiteral("/LumivaWallpaper")).exists());   // made by the first read
        store.setRunTimes(1);
        QCOMPARE(store.runTimes(), 1);
        store.setRunTimes(store.runTimes() + 1);
        QCOMPARE(store.runTimes(), 2);
    }

    void unreadableRunTimesIsZero()
    {
        XdgSessionStore store(newHome());
        // Called for its side effect: the read creates the folder that the open below needs.
        store.runTimes();
        QFile f(store.runTimesFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("junk");
        f.close();
        QCOMPARE(store.runTimes(), 0);
    }

    void failedWritesRaise()
    {
        // A regular file where the config home should be: nothing can be created below it.
        const QString home = newHome();
        QFile blocker(home);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        XdgSessionStore store(home);
        // With the same blocked home a read still answers zero; it is the writes that must report
        // the failure.
        QCOMPARE(store.runTimes(), 0);
        try {
            store.setRunTimes(1);
            QFAIL("no exception");
        } catch (const SessionStoreError &e) {
            QCOMPARE(e.message(), QStringLiteral("Failed to set data for 'RunTimes'"));
        }
        QVERIFY_THROWS_EXCEPTION(SessionStoreError, store.setAutoRun(true, QStringLiteral("/x")));
    }

    // Both files as links (kept on another drive): written through where the end of the link
    // can be written, refused otherwise; the links stay.
    void writesThroughLinks_data()
    {
        QTest::addColumn<QString>("linkTo");   // relative to the config home
        QTest::addColumn<bool>("writable");

        // The test makes the "drive" folder but not the file in it, so writing through the link
        // has to create the target.
        QTest::newRow("dangling, its folder there") << QStringLiteral("drive/file") << true;
        QTest::newRow("dangling, the drive not mounted") << QStringLiteral("unmounted/file") << false;
        QTest::newRow("link loop") << QStringLiteral("loop") << false;
    }
    void writesThroughLinks()
    {
        QFETCH(QString, linkTo);
        QFETCH(bool, writable);

        const QString home = newHome();
        QVERIFY(QDir().mkpath(home + QStringLiteral("/drive")));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/LumivaWallpaper")));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/autostart")));
        // A link that names itself, so following it never reaches a file.
        QVERIFY(QFile::link(QStringLiteral("loop"), home + QStringLiteral("/loop")));
        XdgSessionStore store(home);
        const QString exe = QStringLiteral("/opt/lumiva/lumiva-wallpaper");
        for (const QString &file : {store.autostartFile(), store.runTimesFile()}) {
            // Each its own target, but the loop.
            const QString target = home + QLatin1Char('/') + linkTo
                + (linkTo == QLatin1String("loop") ? QString() : QFileInfo(file).fileName());
            // Made before the store writes, so the store meets a link at its own path and not a
            // file.
            QVERIFY(QFile::link(target, file));
            bool ok = true;
            try {
                if (file == store.autostartFile())
                    store.setAutoRun(true, exe);
                else
                    store.setRunTimes(7);
            } catch (const SessionStoreError &) {
                ok = false;
            }
            QCOMPARE(ok, writable);
            // Saving by renaming a new file over the path would replace the link by a regular
            // file; this catches it.
            QCOMPARE(QFileInfo(file).symLinkTarget(), target);
            // The link must be the folder's sole entry, so no temporary file is left, even after a
            // refused write. QDir::System is needed because Qt lists broken links under that
            // filter.
            QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                     QStringList{QFileInfo(file).fileName()});
        }
        QCOMPARE(store.autoRun(exe), writable);
        QCOMPARE(store.runTimes(), writable ? 7 : 0);
    }

    // What a crash while saving left beside the store's files goes at the start, and only that.
    void removeStaleTemporaries()
    {
        XdgSessionStore store(newHome());
        store.setAutoRun(true, QStringLiteral("/x"));
        store.setRunTimes(3);
        // Both names are a store file's own name plus ".tmp-" and six characters.
        const QString left[] = {store.autostartFile() + QStringLiteral(".tmp-a1B2c3"),
                                store.runTimesFile() + QStringLiteral(".tmp-000000")};
        // Near misses: the right suffix on a foreign file, and the right file with five characters
        // after the dash instead of six.
        const QString kept[] = {QFileInfo(store.autostartFile()).path() + QStringLiteral("/other.desktop.tmp-a1B2c3"),
                                store.autostartFile() + QStringLiteral(".tmp-a1B2c")};
        for (const QString &file : left)
            QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        for (const QString &file : kept)
            QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        store.removeStaleTemporaries();
        for (const QString &file : left)
            QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
        for (const QString &file : kept)
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        QVERIFY(store.autoRun(QStringLiteral("/x")));
        QCOMPARE(store.runTimes(), 3);
    }

    void defaultConfigHome()
    {
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        // The XDG base directory rules have relative paths ignored, so the default below the home
        // folder is expected.
        qputenv("XDG_CONFIG_HOME", "relative/path");
        QCOMPARE(XdgSessionStore::defaultConfigHome(), QDir::homePath() + QStringLiteral("/.config"));
        qputenv("XDG_CONFIG_HOME", "/some/where");
        QCOMPARE(XdgSessionStore::defaultConfigHome(), QStringLiteral("/some/where"));
        qputenv("XDG_CONFIG_HOME", saved);
    }
};

// Creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TstSessionStore)
#include "tst_sessionstore.moc"
