// SPDX-License-Identifier: GPL-3.0-or-later
#ifdef _WIN32   // before any Qt header: Q_OS_WIN is not known yet
#include "platform/windows/WinHandle.h"
#else
#include "tests/support/FilePermissions.h"
#endif
#include "tests/support/TestSupport.h"
#include "base/Errors.h"
#include "core/IniFile.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>


// Checks IniFile against a real file: parsing integers, reading values, changing one value while
// the other bytes stay, and failing without damage. init() gives each test and each data row a
// path with no file behind it. The tests then put bytes there with writeRaw() and compare what
// readRaw() returns, so the contents are judged without going through IniFile itself. Failing
// writes go through writeFailure(), whose text is compared with expectedFailure().
class TstIniFile : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole run, since Qt Test uses a single object for all tests; it is
    // deleted with that object.
    QTemporaryDir m_dir;
    // linkedSettings() points this into a folder of its own; init() sets it back before the next
    // test.
    QString m_file;

    // Replaces the whole file. QVERIFY returns from this helper only: a failed open marks the test
    // as failed, but the calling test goes on.
    void writeRaw(const QByteArray &content)
    {
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    // A file that cannot be opened reads as empty, so a missing file and an empty one look the
    // same here.
    QByteArray readRaw()
    {
        QFile f(m_file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The message of the IniFileError a write throws; empty when it throws none.
    static QString writeFailure(const std::function<void()> &write)
    {
        try {
            write();
        } catch (const IniFileError &e) {
            return e.message();
        }
        return {};
    }
    // The file named as the system writes paths (backslashes on Windows).
    QString expectedFailure() const
    {
        // Uses m_file as it is at the time of the call, so for a linked file the expected name is
        // the link's, not its target's.
        return QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(m_file));
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row. Without the removal, a
    // "missing file" row would read what the row before it wrote.
    void init()
    {
        m_file = m_dir.path() + QStringLiteral("/Wallpaper.ini");
        QFile::remove(m_file);
    }

    void parseInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << "42" << true << 42;
        QTest::newRow("negative") << "-7" << true << -7;
        QTest::newRow("plus sign") << "+5" << true << 5;
        QTest::newRow("leading blanks") << " 12" << true << 12;
        QTest::newRow("0x hex") << "0x1F" << true << 31;
        QTest::newRow("0X hex") << "0X1f" << true << 31;
        QTest::newRow("dollar hex") << "$1F" << true << 31;
        QTest::newRow("x hex") << "x1F" << true << 31;
        // The sign comes before the prefix: 0x10 is 16, negated -16.
        QTest::newRow("negative hex") << "-$10" << true << -16;
        // Hex covers all 32 bits and is taken as a bit pattern, so 0xFFFFFFFF becomes -1. Decimal
        // has no such wrap: 2147483648 is refused below.
        QTest::newRow("hex full pattern") << "$FFFFFFFF" << true << -1;
        QTest::newRow("int max") << "2147483647" << true << 2147483647;
        // The LL suffix is needed because 2147483648 does not fit an int before the minus is
        // applied.
        QTest::newRow("int min") << "-2147483648" << true << int(-2147483648LL);
        QTest::newRow("trailing letters") << "12abc" << false << 0;
        // Leading blanks are accepted but trailing ones are not. A value in a file may still have
        // them: "blanks around" in readValues_data() reads 7.
        QTest::newRow("trailing blank") << "12 " << false << 0;
        QTest::newRow("word") << "yes" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("prefix only") << "0x" << false << 0;
        QTest::newRow("decimal overflow") << "2147483648" << false << 0;
        // Nine hex digits, 33 bits: one more than the pattern can hold.
        QTest::newRow("hex overflow") << "$100000000" << false << 0;
        QTest::newRow("decimal point") << "1.5" << false << 0;
        // Unicode counts these characters as digits, so a test such as QChar::isDigit() would let
        // them in; only ASCII digits may pass.
        QTest::newRow("full-width digits") << QStringLiteral("１２") << false << 0;
    }
    void parseInteger()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        const auto parsed = IniFile::parseInteger(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, value);
    }

    void readValues_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("integer");   // readInteger("System", "Key", -99)
        QTest::addColumn<bool>("boolean");  // readBool("System", "Key", false)
        // A null array means that no file is written at all; readValues() tells it from an empty
        // one with isNull().
        QTest::newRow("missing file") << QByteArray() << -99 << false;
        QTest::newRow("plain") << QByteArray("[System]\nKey=5\n") << 5 << true;
        QTest::newRow("names ignore case") << QByteArray("[sYsTeM]\nkEY=6\n") << 6 << true;
        QTest::newRow("blanks around") << QByteArray("  [ System ]  \n  Key  =  7  \n") << 7 << true;
        QTest::newRow("quoted value") << QByteArray("[System]\nKey=\"8\"\n") << 8 << true;
        QTest::newRow("crlf") << QByteArray("[System]\r\nKey=9\r\n") << 9 << true;
        QTest::newRow("zero is false") << QByteArray("[System]\nKey=0\n") << 0 << false;
        QTest::newRow("two is true") << QByteArray("[System]\nKey=2\n") << 2 << true;
        // Text that is no integer gives the caller's default from both readers, so the false here
        // is the default passed in, not a reading of "yes".
        QTest::newRow("yes reads default") << QByteArray("[System]\nKey=yes\n") << -99 << false;
        QTest::newRow("empty value") << QByteArray("[System]\nKey=\n") << -99 << false;
        QTest::newRow("other section") << QByteArray("[Other]\nKey=5\n") << -99 << false;
        QTest::newRow("key after section ends") << QByteArray("[System]\n[Other]\nKey=5\n") << -99 << false;
        QTest::newRow("commented key") << QByteArray("[System]\n;Key=5\n") << -99 << false;
        QTest::newRow("first duplicate key wins") << QByteArray("[System]\nKey=1\nKey=2\n") << 1 << true;
        // The search stays within the first [System]. Key=3 under the second is not found, and the
        // default -99 comes back.
        QTest::newRow("first duplicate section wins")
            << QByteArray("[System]\nA=1\n[System]\nKey=3\n") << -99 << false;
        QTest::newRow("binary junk around")
            << QByteArray("\xff\xfe\x00junk\n[System]\nKey=4\n\x01\x02", 22) << 4 << true;
        // Only the file's first bytes may be a byte-order mark; U+FEFF anywhere else is a
        // character of its line, so that line is neither "[System]" nor "Key".
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[System]\nKey=5\n") << 5 << true;
        QTest::newRow("U+FEFF after the byte-order mark")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[System]\nKey=5\n") << -99 << false;
        QTest::newRow("U+FEFF before a later header")
            << QByteArray("[Other]\n\xEF\xBB\xBF[System]\nKey=5\n") << -99 << false;
        QTest::newRow("U+FEFF before the key") << QByteArray("[System]\n\xEF\xBB\xBFKey=5\n") << -99 << false;
    }
    void readValues()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        if (!content.isNull())
            writeRaw(content);
        // Reading through a const object, also with no file there: the reads return their defaults
        // and do not throw.
        const IniFile ini(m_file);
        QCOMPARE(ini.readInteger(QStringLiteral("System"), QStringLiteral("Key"), -99), integer);
        QCOMPARE(ini.readBool(QStringLiteral("System"), QStringLiteral("Key"), false), boolean);
    }

    void readsEveryTime()
    {
        // Created before the file exists and kept across both writes; a reader that cached the
        // content would still answer 1 at the second read.
        IniFile ini(m_file);
        writeRaw("[System]\nCurrentIndex=1\n");
        QCOMPARE(ini.readInteger(QStringLiteral("System"), QStringLiteral("CurrentIndex"), 0), 1);
        writeRaw("[System]\nCurrentIndex=3\n");
        QCOMPARE(ini.readInteger(QStringLiteral("System"), QStringLiteral("CurrentIndex"), 0), 3);
    }

    void writeKeepsTheRest_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");   // after writeInteger("System", "Key", 5)
        QTest::newRow("no file") << QByteArray() << QByteArray("[System]\nKey=5\n");
        // Names match without regard to case, and the line keeps everything up to and including
        // its equals sign: "key = 1" becomes "key =5", losing only the blank after the sign. The
        // Key in [Other] stays 1.
        QTest::newRow("replace value, keep spelling and comments")
            << QByteArray("; settings\n[system]\nkey = 1\n\n[Other]\nKey=1\n")
            << QByteArray("; settings\n[system]\nkey =5\n\n[Other]\nKey=1\n");
        // The key follows the last line of its section that is not blank, so the empty line still
        // separates the two sections.
        QTest::newRow("new key goes before the blank separator")
            << QByteArray("[System]\nA=1\n\n[Other]\nB=2\n")
            << QByteArray("[System]\nA=1\nKey=5\n\n[Other]\nB=2\n");
        QTest::newRow("new section at the end")
            << QByteArray("[Other]\nB=2\n") << QByteArray("[Other]\nB=2\n[System]\nKey=5\n");
        QTest::newRow("crlf kept") << QByteArray("[System]\r\nKey=1\r\nA=2\r\n")
                                   << QByteArray("[System]\r\nKey=5\r\nA=2\r\n");
        // The writer must pick the same duplicate as the reader, which takes the first; a change
        // to the second would never be read back.
        QTest::newRow("only the first duplicate changes")
            << QByteArray("[System]\nKey=1\nKey=2\n") << QByteArray("[System]\nKey=5\nKey=2\n");
        // 0xff and 0xfe are not valid UTF-8, so decoding the whole file and encoding it again
        // would alter this line.
        QTest::newRow("junk lines kept byte for byte")
            << QByteArray("\xff\xfe junk\n[System]\nKey=1\n") << QByteArray("\xff\xfe junk\n[System]\nKey=5\n");
        // The new section goes behind the three mark bytes; in front of them, they would no longer
        // be a byte-order mark.
        QTest::newRow("byte-order mark alone stays first")
            << QByteArray("\xEF\xBB\xBF") << QByteArray("\xEF\xBB\xBF[System]\nKey=5\n");
        QTest::newRow("U+FEFF before the key is another key")
            << QByteArray("[System]\n\xEF\xBB\xBFKey=1\n") << QByteArray("[System]\n\xEF\xBB\xBFKey=1\nKey=5\n");
    }
    void writeKeepsTheRest()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        if (!before.isNull())
            writeRaw(before);
        IniFile ini(m_file);
        ini.writeInteger(QStringLiteral("System"), QStringLiteral("Key"), 5);
        QCOMPARE(readRaw(), after);
    }

    void writeBoolAndNegative()
    {
        // The first write creates file and section, the next two add their keys behind the last
        // one, so the file shows the order of the calls. Booleans are stored as 1 and 0.
        IniFile ini(m_file);
        ini.writeBool(QStringLiteral("System"), QStringLiteral("B"), true);
        ini.writeInteger(QStringLiteral("System"), QStringLiteral("N"), -3);
        ini.writeBool(QStringLiteral("System"), QStringLiteral("C"), false);
        QCOMPARE(readRaw(), QByteArray("[System]\nB=1\nN=-3\nC=0\n"));
    }

    // Where the writer cannot put the new content, the old file stays whole and no temporary
    // file is left; the message names the file as the system writes paths.
    void failedWriteKeepsOldFile()
    {
        const QByteArray old("[System]\nKey=1\n");
        writeRaw(old);
        IniFile ini(m_file);

        // Declared outside the block so that the obstacle is gone again before the message and the
        // folder are checked.
        QString message;
        {
#ifdef Q_OS_WIN
            // A read-only file may not be replaced.
            QVERIFY(::SetFileAttributesW(win::wide(m_file), FILE_ATTRIBUTE_READONLY));
            // Windows does not delete a read-only file either, so leaving the attribute set would
            // also stop init() from removing it for the next test.
            const auto writable = qScopeGuard([this] { ::SetFileAttributesW(win::wide(m_file), FILE_ATTRIBUTE_NORMAL); });
#else
            // A file-size limit makes the write of the new content fail half-way.
            FileSizeLimit limit(64);
#endif
            // The 500 digits make the new content 514 bytes where the old has 15, so that it runs
            // into the limit on Linux.
            message = writeFailure([&] {
                ini.writeString(QStringLiteral("System"), QStringLiteral("Key"), QString(500, QLatin1Char('9')));
            });
        }

        QCOMPARE(message, expectedFailure());
#ifdef Q_OS_WIN
        // m_file is built with forward slashes, so this fails if the path goes into the message
        // unconverted.
        QVERIFY2(message.contains(QLatin1String(":\\")) && !message.contains(QLatin1Char('/')), qPrintable(message));
#endif
        QCOMPARE(readRaw(), old);
        // A temporary file left next to the settings would appear as a second entry.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Wallpaper.ini")});
    }

    // A file that is there but cannot be read is not an empty one: every write must fail
    // and leave it as it is, or the next step's "CurrentIndex" replaces the user's settings.
    void unreadableFileIsNeverReplaced()
    {
        const QByteArray old("; my settings\n[System]\nPicChangeInterval=5\nChangePicRandom=1\n"
                             "CurrentIndex=3\nJpgCompressQuality=90\n");
        writeRaw(old);
        IniFile ini(m_file);
        const QString section = QStringLiteral("System");
        // One call for each kind of write, changing existing keys and adding a new one, as each
        // has to notice the failed read by itself.
        const QList<std::function<void()>> writes{
            [&] { ini.writeInteger(section, QStringLiteral("CurrentIndex"), 1); },
            [&] { ini.writeBool(section, QStringLiteral("ChangePicRandom"), false); },
            [&] { ini.writeString(section, QStringLiteral("New"), QStringLiteral("x")); },
        };
        {
#ifdef Q_OS_WIN
            // Another program holds the file open and shares it with nobody.
            const win::UniqueHandle locked = win::adoptFile(::CreateFileW(
                win::wide(m_file), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            QVERIFY(locked);
#else
            QVERIFY2(makeUnreadable(m_file), "the test file stays readable");
            // Gives the owner access again at the end of the block; readRaw() below would
            // otherwise return an empty array.
            const auto readable = qScopeGuard([this] {
                QFile::setPermissions(m_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            });
            const permissionBitsHold hold;
#endif
            // Reading does not throw but gives the default. The file says 5, so 60 also proves
            // that it really could not be read.
            QCOMPARE(ini.readInteger(section, QStringLiteral("PicChangeInterval"), 60), 60);
            for (const auto &write : writes)
                QCOMPARE(writeFailure(write), expectedFailure());
        }
        QCOMPARE(readRaw(), old);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Wallpaper.ini")});
    }

#ifndef Q_OS_WIN
    // "Wallpaper.ini" as a link, as to a settings file kept on another drive: read through it,
    // written through it where the end of the link can be written, and never replaced itself.
    void linkedSettings_data()
    {
        QTest::addColumn<QString>("linkTo");
        QTest::addColumn<QByteArray>("target");   // the file there before; null: none
        QTest::addColumn<int>("interval");        // PicChangeInterval as read
        QTest::addColumn<bool>("writable");

        QTest::newRow("to a file") << QStringLiteral("drive/Wallpaper.ini")
                                   << QByteArray("; mine\n[System]\nPicChangeInterval=5\n") << 5 << true;
        // Reading finds nothing and gives 60, but the folder "drive" exists, so the write can
        // create the file at the link's end.
        QTest::newRow("dangling, its folder there") << QStringLiteral("drive/Wallpaper.ini") << QByteArray() << 60 << true;
        // The folder "unmounted" is never created, so there is no place to write to and the write
        // must fail.
        QTest::newRow("dangling, the drive not mounted") << QStringLiteral("unmounted/Wallpaper.ini") << QByteArray() << 60
                                                         << false;
        // The link is itself named Wallpaper.ini, so it points at itself and never reaches a file.
        QTest::newRow("link loop") << QStringLiteral("Wallpaper.ini") << QByteArray() << 60 << false;
        QTest::newRow("into an unreadable folder") << QStringLiteral("locked/Wallpaper.ini") << QByteArray() << 60 << false;
    }

    void linkedSettings()
    {
        QFETCH(QString, linkTo);
        QFETCH(QByteArray, target);
        QFETCH(int, interval);
        QFETCH(bool, writable);

        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("drive")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("locked")));
        // m_file names the target for a moment, since writeRaw() writes to whatever it names, and
        // is then set to the link.
        if (!target.isNull()) {
            m_file = dir.filePath(linkTo);
            writeRaw(target);
        }
        m_file = dir.filePath(QStringLiteral("Wallpaper.ini"));
        // The link holds the relative text as given, and the system resolves it from the link's
        // own folder, here dir.
        QCOMPARE(::symlink(QFile::encodeName(linkTo).constData(), QFile::encodeName(m_file).constData()), 0);
        QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked")), {}));
        // Declared after dir and therefore run before dir is destroyed: the folder must be
        // accessible again for the temporary folder to be removed.
        const auto unlock = qScopeGuard([&] {
            QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        IniFile ini(m_file);
        {
            const permissionBitsHold hold;
            QCOMPARE(ini.readInteger(QStringLiteral("System"), QStringLiteral("PicChangeInterval"), 60), interval);
            // An empty message stands for a write that went through.
            QCOMPARE(writeFailure([&] { ini.writeInteger(QStringLiteral("System"), QStringLiteral("CurrentIndex"), 2); }),
                     writable ? QString() : expectedFailure());
        }
        // Renaming a new file over the path would have put a plain file in place of the link.
        QVERIFY(QFileInfo(m_file).isSymLink());
        QCOMPARE(QFileInfo(m_file).symLinkTarget(), QFileInfo(dir.filePath(linkTo)).absoluteFilePath());
        if (writable) {
            // The new key lands at the end of [System]. With the first row's target that is behind
            // PicChangeInterval=5; where the file did not exist, the section header is created
            // first.
            QCOMPARE(readRaw(), (target.isNull() ? QByteArray("[System]\n") : target) + "CurrentIndex=2\n");
            QCOMPARE(ini.readInteger(QStringLiteral("System"), QStringLiteral("CurrentIndex"), 0), 2);
        }
        // QDir lists a dangling link only with QDir::System, and a temporary file with a leading
        // dot only with QDir::Hidden. The folders "drive" and "locked" are not files and stay out
        // of the list.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{QStringLiteral("Wallpaper.ini")});
    }
#endif

    void unwritableFolder()
    {
        // Creating the object for an impossible path is fine; only the write throws, and missing
        // folders are not created for it.
        IniFile ini(m_dir.path() + QStringLiteral("/no/such/folder/Wallpaper.ini"));
        QVERIFY_THROWS_EXCEPTION(IniFileError, ini.writeBool(QStringLiteral("System"), QStringLiteral("A"), true));
    }
};

QTEST_GUILESS_MAIN(TstIniFile)
#include "tst_inifile.moc"
