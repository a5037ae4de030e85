// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows answers to where the program's files go: the executable as the module's file
// name, write access as a file written there shows it, and %LOCALAPPDATA%\LumivaWallpaper\.

#include "platform/windows/Win32ProgramFolders.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

class TstWinProgramFolders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void userDataFolder_data()
    {
        QTest::addColumn<QString>("localAppData");   // "-": unset
        QTest::addColumn<QString>("expected");       // '~': the home folder
        QTest::newRow("LOCALAPPDATA") << QStringLiteral("C:\\Users\\u\\AppData\\Local")
                                      << QStringLiteral("C:/Users/u/AppData/Local/LumivaWallpaper/");
        QTest::newRow("LOCALAPPDATA with a trailing backslash") << QStringLiteral("D:\\Data\\")
                                                                << QStringLiteral("D:/Data/LumivaWallpaper/");
        QTest::newRow("chinese user") << QStringLiteral("C:\\Users\\用户\\AppData\\Local")
                                      << QStringLiteral("C:/Users/用户/AppData/Local/LumivaWallpaper/");
        QTest::newRow("unset") << QStringLiteral("-") << QStringLiteral("~/AppData/Local/LumivaWallpaper/");
        QTest::newRow("relative") << QStringLiteral("AppData") << QStringLiteral("~/AppData/Local/LumivaWallpaper/");
    }
    void userDataFolder()
    {
        QFETCH(QString, localAppData);
        QFETCH(QString, expected);
        // The wide environment: a name outside the ANSI code page must survive.
        const QString saved = qEnvironmentVariable("LOCALAPPDATA");
        const auto setLocalAppData = [](const QString &value) {   // empty: unset
            _wputenv_s(L"LOCALAPPDATA", reinterpret_cast<const wchar_t *>(value.utf16()));
        };
        setLocalAppData(localAppData == QLatin1String("-") ? QString() : localAppData);
        const QString folder = Win32ProgramFolders().userDataFolder();
        setLocalAppData(saved);
        QCOMPARE(folder, QString(expected).replace(QLatin1Char('~'), QDir::homePath()));
    }

    // The check writes a file and leaves nothing behind.
    void writabilityIsTried()
    {
        QTemporaryDir dir;
        const Win32ProgramFolders folders;
        QVERIFY(folders.isWritable(dir.path()));
        QVERIFY(folders.isWritable(QDir::toNativeSeparators(dir.path()) + QLatin1Char('\\')));
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        QVERIFY(!folders.isWritable(dir.path() + QStringLiteral("/missing")));
        QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/missing")));
    }

    void executableFile()
    {
        const Win32ProgramFolders folders;
        const QString exe = folders.executableFile();
        QVERIFY2(exe.endsWith(QStringLiteral("/tst_winprogramfolders.exe"), Qt::CaseInsensitive), qPrintable(exe));
        QVERIFY(!exe.contains(QLatin1Char('\\')));
        QVERIFY(QFileInfo(exe).isAbsolute());
        QVERIFY(QFileInfo::exists(exe));
        QCOMPARE(folders.executableFolder(), QFileInfo(exe).absolutePath() + QLatin1Char('/'));
    }
};

QTEST_GUILESS_MAIN(TstWinProgramFolders)
#include "tst_winprogramfolders.moc"
