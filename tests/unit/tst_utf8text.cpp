// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Utf8Text.h"

#include <QtTest>

// Bytes become text with every character they hold; only a file's first bytes may be a
// byte-order mark.
class TstUtf8Text : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("ascii") << QByteArray("green.bmp") << QStringLiteral("green.bmp");
        QTest::newRow("chinese") << QByteArray("壁纸/图.jpg") << QStringLiteral("壁纸/图.jpg");
        QTest::newRow("U+FEFF alone") << QByteArray("\xEF\xBB\xBF") << QStringLiteral("\uFEFF");
        QTest::newRow("U+FEFF before a name") << QByteArray("\xEF\xBB\xBFgreen.bmp") << QStringLiteral("\uFEFFgreen.bmp");
        QTest::newRow("two U+FEFF") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF") << QStringLiteral("\uFEFF\uFEFF");
        QTest::newRow("U+FEFF inside") << QByteArray("a\xEF\xBB\xBF") << QStringLiteral("a\uFEFF");
        QTest::newRow("UTF-16 mark is just bad bytes") << QByteArray("\xFF\xFEx") << QStringLiteral("\uFFFD\uFFFDx");
        QTest::newRow("broken sequence") << QByteArray("\xC3(") << QStringLiteral("\uFFFD(");
        // A decoder that keeps state would hold these back for more bytes and lose them;
        // as with QString::fromUtf8, each byte of the cut-off sequence is one U+FFFD.
        QTest::newRow("cut off at the end") << QByteArray("a\xE5\xA3") << QStringLiteral("a\uFFFD\uFFFD");
        QTest::newRow("cut-off mark at the end") << QByteArray("a\xEF\xBB") << QStringLiteral("a\uFFFD\uFFFD");
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(text::utf8ToString(bytes), expected);
#ifdef Q_OS_WIN
        QSKIP("the system's 8-bit encoding is the ANSI code page here, and programs take the wide command line");
#endif
        QCOMPARE(text::local8BitToString(bytes), expected);   // UTF-8 on every Linux Qt 6 runs on

        // The command line in the same way, whichever argument it is.
        const QByteArray program("lumiva-wallpaper-ad");
        const char *argv[] = {program.constData(), bytes.constData(), bytes.constData()};
        QCOMPARE(text::arguments(3, argv), (QStringList{QString::fromUtf8(program), expected, expected}));
    }

    void skipBom_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("none") << QByteArray("[System]") << QByteArray("[System]");
        QTest::newRow("one") << QByteArray("\xEF\xBB\xBF[System]") << QByteArray("[System]");
        QTest::newRow("only the first of two") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QByteArray("\xEF\xBB\xBFx");
        QTest::newRow("mark alone") << QByteArray("\xEF\xBB\xBF") << QByteArray("");
        QTest::newRow("part of a mark") << QByteArray("\xEF\xBB") << QByteArray("\xEF\xBB");
        QTest::newRow("not at the start") << QByteArray("x\xEF\xBB\xBF") << QByteArray("x\xEF\xBB\xBF");
    }
    void skipBom()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, expected);
        QCOMPARE(text::skipUtf8Bom(content).toByteArray(), expected);
    }
};

QTEST_APPLESS_MAIN(TstUtf8Text)
#include "tst_utf8text.moc"
