// SPDX-License-Identifier: GPL-3.0-or-later
// The Linux answers to where the program's files go: the executable as /proc names it, write
// access, and the data folder under $XDG_DATA_HOME.
#include "platform/linux/XdgProgramFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Checks the folder answers of XdgProgramFolders against a temporary folder and the running test
// executable. The data-driven test points HOME and XDG_DATA_HOME into the temporary folder, asks
// for the data folder, then puts both variables back, since the environment is shared by the whole
// process.
class TstProgramFolders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void userDataFolder_data()
    {
        QTest::addColumn<QString>("dataHome");   // "-" leaves XDG_DATA_HOME unset; '@': the temporary folder
        QTest::addColumn<QString>("expected");   // below the temporary folder
        QTest::newRow("XDG_DATA_HOME set") << QStringLiteral("@/data") << QStringLiteral("/data/LumivaWallpaper/");
        QTest::newRow("XDG_DATA_HOME with a trailing slash")
            << QStringLiteral("@/data/") << QStringLiteral("/data/LumivaWallpaper/");
        QTest::newRow("XDG_DATA_HOME unset") << QStringLiteral("-") << QStringLiteral("/home/.local/share/LumivaWallpaper/");
        // A null QString becomes a variable that is set but empty, unlike "-", which removes it;
        // both must fall back to HOME.
        QTest::newRow("XDG_DATA_HOME empty") << QString() << QStringLiteral("/home/.local/share/LumivaWallpaper/");
        QTest::newRow("relative XDG_DATA_HOME is ignored")
            << QStringLiteral("data") << QStringLiteral("/home/.local/share/LumivaWallpaper/");
    }
    void userDataFolder()
    {
        QFETCH(QString, dataHome);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedData = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", (dir.path() + QStringLiteral("/home")).toUtf8());
        // With the temporary folder at /tmp/x, "@/data/" becomes /tmp/x/data/, and the answer must
        // be /tmp/x/data/LumivaWallpaper/ with no doubled slash.
        if (dataHome == QLatin1String("-"))
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", QString(dataHome).replace(QLatin1Char('@'), dir.path()).toUtf8());
        const QString folder = XdgProgramFolders().userDataFolder();
        // Restored before the comparison, because a failing QCOMPARE returns from the function at
        // once and would leave the changed values to later rows and tests.
        qputenv("HOME", savedHome);
        qputenv("XDG_DATA_HOME", savedData);
        QCOMPARE(folder, dir.path() + expected);
    }

    void writability()
    {
        QTemporaryDir dir;
        const XdgProgramFolders folders;
        QVERIFY(folders.isWritable(dir.path()));
        QVERIFY(folders.isWritable(dir.path() + QLatin1Char('/')));
        // A writable parent is not enough: the folder itself must exist.
        QVERIFY(!folders.isWritable(dir.path() + QStringLiteral("/missing")));
    }

    void executableFile()
    {
        const XdgProgramFolders folders;
        const QString exe = folders.executableFile();
        // Tied to the name of the built test binary, so renaming the target means changing this
        // too.
        QVERIFY2(exe.endsWith(QStringLiteral("/tst_programfolders")), qPrintable(exe));
        QVERIFY(QFileInfo(exe).isAbsolute());
        // The canonical path has symbolic links resolved, so the answer must be the real file even
        // when the test is started through a link.
        QCOMPARE(exe, QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
        QCOMPARE(folders.executableFolder(), QFileInfo(exe).absolutePath() + QLatin1Char('/'));
    }
};

QTEST_GUILESS_MAIN(TstProgramFolders)
#include "tst_programfolders.moc"
