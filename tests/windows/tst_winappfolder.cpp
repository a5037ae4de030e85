// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps its files on Windows: beside the executable when it may write there,
// else %LOCALAPPDATA%\LumivaWallpaper\.

#include "core/Config.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

// Checks the folder rule with a stubbed writability answer and a changed LOCALAPPDATA, then the
// real writability check on a temporary folder, and last the path of the running test executable.
// The rule takes its check as a callable, so both outcomes run without touching Program Files. The
// rows share the process environment, so each one puts LOCALAPPDATA back before it compares.
class TstWinAppFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void folderRule_data()
    {
        QTest::addColumn<bool>("exeFolderWritable");
        QTest::addColumn<QString>("localAppData");   // "-": unset
        QTest::addColumn<QString>("expected");       // '~': the home folder
        QTest::newRow("beside the executable") << true << QStringLiteral("C:\\Users\\u\\AppData\\Local")
                                               << QStringLiteral("C:/Program Files/Lumiva/");
        QTest::newRow("LOCALAPPDATA") << false << QStringLiteral("C:\\Users\\u\\AppData\\Local")
                                      << QStringLiteral("C:/Users/u/AppData/Local/LumivaWallpaper/");
        QTest::newRow("LOCALAPPDATA with a trailing backslash") << false << QStringLiteral("D:\\Data\\")
                                                                << QStringLiteral("D:/Data/LumivaWallpaper/");
        QTest::newRow("chinese user") << false << QStringLiteral("C:\\Users\\用户\\AppData\\Local")
                                      << QStringLiteral("C:/Users/用户/AppData/Local/LumivaWallpaper/");
        QTest::newRow("unset") << false << QStringLiteral("-") << QStringLiteral("~/AppData/Local/LumivaWallpaper/");
        // A path that is not absolute counts as unset, so this row expects the same folder under
        // home as the one before.
        QTest::newRow("relative") << false << QStringLiteral("AppData") << QStringLiteral("~/AppData/Local/LumivaWallpaper/");
    }
    void folderRule()
    {
        QFETCH(bool, exeFolderWritable);
        QFETCH(QString, localAppData);
        QFETCH(QString, expected);
        // The wide environment: a name outside the ANSI code page must survive.
        const QString saved = qEnvironmentVariable("LOCALAPPDATA");
        // The C runtime removes a variable that is given an empty value, so the null QString made
        // from "-" unsets it.
        const auto setLocalAppData = [](const QString &value) {   // empty: unset
            _wputenv_s(L"LOCALAPPDATA", reinterpret_cast<const wchar_t *>(value.utf16()));
        };
        setLocalAppData(localAppData == QLatin1String("-") ? QString() : localAppData);
        const QString exeFolder = QStringLiteral("C:/Program Files/Lumiva/");
        QString asked;
        const QString folder = appFolderFor(exeFolder, [&](const QString &f) { asked = f; return exeFolderWritable; });
        // Restored ahead of the comparisons, because a failing QCOMPARE returns at once and would
        // leave the changed value to later rows.
        setLocalAppData(saved);
        QCOMPARE(asked, exeFolder);
        // With C:/Users/u as home, the last two rows expect
        // C:/Users/u/AppData/Local/LumivaWallpaper/.
        QCOMPARE(folder, QString(expected).replace(QLatin1Char('~'), QDir::homePath()));
    }

    // The check writes a file and leaves nothing behind.
    void writabilityIsTried()
    {
        QTemporaryDir dir;
        QVERIFY(folderIsWritable(dir.path()));
        QVERIFY(folderIsWritable(QDir::toNativeSeparators(dir.path()) + QLatin1Char('\\')));
        // Hidden and system entries count too, so a probe file left with those attributes would
        // still be noticed.
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        QVERIFY(!folderIsWritable(dir.path() + QStringLiteral("/missing")));
        // The check must answer false for a missing folder without creating it.
        QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/missing")));
    }

    void executableFile()
    {
        // The :: is needed because this slot has the same name and hides the free function inside
        // the class.
        const QString exe = ::executableFile();
        QVERIFY2(exe.endsWith(QStringLiteral("/tst_winappfolder.exe"), Qt::CaseInsensitive), qPrintable(exe));
        QVERIFY(!exe.contains(QLatin1Char('\\')));
        QVERIFY(QFileInfo(exe).isAbsolute());
        QVERIFY(QFileInfo::exists(exe));
        QCOMPARE(executableFolder(), QFileInfo(exe).absolutePath() + QLatin1Char('/'));
    }
};

QTEST_GUILESS_MAIN(TstWinAppFolder)
#include "tst_winappfolder.moc"
