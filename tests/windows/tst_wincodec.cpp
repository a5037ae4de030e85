// SPDX-License-Identifier: GPL-3.0-or-later
// GB2312 through code page 936 against the Linux build's converter: every two-byte code of
// GB2312's range, decoded and encoded, must give what iconv gives (the table is written by
// iconv when the test is built), apart from the two positions where Windows' table names a
// different character; and the bytes outside GB2312 are refused as iconv refuses them.

#include "platform/Utf8Codec.h"

#include <QFile>
#include <QtTest>

namespace {

struct Code {
    QByteArray bytes;   // the two bytes
    QByteArray utf8;    // iconv's character; empty when GB2312 assigns none
};

// Where code page 936 decodes to another character than iconv: Windows' character.
const QHash<QByteArray, QByteArray> kWindowsCharacters = {
    {QByteArray("\xA1\xA4"), QByteArray("\xC2\xB7")},       // U+00B7 MIDDLE DOT (iconv U+30FB)
    {QByteArray("\xA1\xAA"), QByteArray("\xE2\x80\x94")},   // U+2014 EM DASH (iconv U+2015)
};

QList<Code> iconvTable()
{
    QList<Code> codes;
    QFile f(QStringLiteral(":/gb2312-table.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return codes;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab != 4)
            continue;
        codes.append({QByteArray::fromHex(line.left(4)), line.mid(tab + 1)});
    }
    return codes;
}

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace

class TstWinCodec : public QObject {
    Q_OBJECT

private:
    QList<Code> m_table;

    static std::unique_ptr<text::Utf8Decoder> decoder() { return text::makeUtf8Decoder("GB2312"); }
    static std::unique_ptr<text::Utf8Encoder> encoder() { return text::makeUtf8Encoder("GB2312"); }

private Q_SLOTS:
    void initTestCase()
    {
        m_table = iconvTable();
        QCOMPARE(m_table.size(), (0xF7 - 0xA1 + 1) * (0xFE - 0xA1 + 1));
    }

    void decodesEveryCodeAsIconv()
    {
        QStringList differences;
        for (const Code &code : std::as_const(m_table)) {
            QByteArray out;
            const bool ok = decoder()->decode(code.bytes, true, out);
            const QByteArray expected = kWindowsCharacters.value(code.bytes, code.utf8);
            if (ok != !expected.isEmpty() || (ok && out != expected))
                differences << QStringLiteral("%1: %2 (iconv: %3)").arg(hex(code.bytes), ok ? QString::fromUtf8(out) : QStringLiteral("refused"),
                                                                      code.utf8.isEmpty() ? QStringLiteral("none") : QString::fromUtf8(code.utf8));
        }
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1String("; "))));
    }

    // Both builds write the same bytes for what either reads; what Windows decodes the two odd
    // positions to goes back to them as well.
    void encodesEveryCharacterAsIconv()
    {
        QStringList differences;
        for (const Code &code : std::as_const(m_table)) {
            if (code.utf8.isEmpty())
                continue;
            for (const QByteArray &utf8 : {code.utf8, kWindowsCharacters.value(code.bytes)}) {
                if (utf8.isEmpty())
                    continue;
                QByteArray out;
                const qsizetype done = encoder()->encode(utf8, out);
                if (done != utf8.size() || out != code.bytes)
                    differences << QStringLiteral("%1 -> %2 (iconv: %3)").arg(QString::fromUtf8(utf8), hex(out), hex(code.bytes));
            }
        }
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1String("; "))));
    }

    void badBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("before");   // the text decoded before the fault
        QTest::newRow("0x80 (the euro sign in code page 936)") << QByteArray("ab\x80") << QByteArray("ab");
        QTest::newRow("0xFF") << QByteArray("\xFF") << QByteArray();
        QTest::newRow("lead 0xA0") << QByteArray("\xA0\xA1") << QByteArray();
        QTest::newRow("lead 0xF8 (user-defined)") << QByteArray("\xF8\xA1") << QByteArray();
        QTest::newRow("GBK lead 0x81") << QByteArray("\x81\x40") << QByteArray();
        QTest::newRow("GBK trail 0x41") << QByteArray("\xB0\x41") << QByteArray();
        QTest::newRow("GBK-only A2A1") << QByteArray("\xA2\xA1") << QByteArray();
        QTest::newRow("user-defined AAA1") << QByteArray("\xAA\xA1") << QByteArray();
        QTest::newRow("D7FA past level one") << QByteArray("\xD7\xFA") << QByteArray();
        QTest::newRow("trail 0xFF") << QByteArray("\xB0\xFF") << QByteArray();
        QTest::newRow("after good text") << QByteArray("x\xB0\xA1y\xA1") << QByteArray("x\xE5\x95\x8Ay");
        QTest::newRow("lead at the very end") << QByteArray("\xB0\xA1\xB0") << QByteArray("\xE5\x95\x8A");
    }
    void badBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, before);
        QByteArray out;
        QVERIFY(!decoder()->decode(bytes, true, out));
        QCOMPARE(out, before);
    }

    // A list file is read a piece at a time: a character cut at any place comes out whole.
    void piecesJoin()
    {
        const QByteArray text("<a>\xB0\xA1\xA1\xA4 b\xD7\xF9\xF7\xFE</a>");
        QByteArray whole;
        QVERIFY(decoder()->decode(text, true, whole));
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            const auto d = decoder();
            QByteArray out;
            QVERIFY(d->decode(text.left(cut), false, out));
            QVERIFY(d->decode(QByteArrayView(), false, out));   // an empty piece changes nothing
            QVERIFY(d->decode(text.mid(cut), true, out));
            QCOMPARE(out, whole);
        }
        // A lead byte waiting for a piece that never comes.
        const auto d = decoder();
        QByteArray out;
        QVERIFY(d->decode("\xB0", false, out));
        QVERIFY(!d->decode(QByteArrayView(), true, out));
    }

    void encoderStopsAtAMissingCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("stop");   // in UTF-8 bytes
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("all there") << QStringLiteral("C:\\壁纸\\a.jpg") << qsizetype(-1) << QByteArray("C:\\\xB1\xDA\xD6\xBD\\a.jpg");
        QTest::newRow("euro sign (0x80 in code page 936)") << QStringLiteral("a€b") << qsizetype(1) << QByteArray("a");
        QTest::newRow("GBK-only 丂") << QStringLiteral("啊丂") << qsizetype(3) << QByteArray("\xB0\xA1");
        QTest::newRow("GBK-only small roman numeral") << QStringLiteral("ⅰ") << qsizetype(0) << QByteArray();
        QTest::newRow("private use (user-defined area)") << QStringLiteral("\uE000") << qsizetype(0) << QByteArray();
        QTest::newRow("outside the BMP") << QStringLiteral("a😀") << qsizetype(1) << QByteArray("a");
        QTest::newRow("traditional 臺") << QStringLiteral("台臺") << qsizetype(3) << QByteArray("\xCC\xA8");
    }
    void encoderStopsAtAMissingCharacter()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, stop);
        QFETCH(QByteArray, before);
        const QByteArray utf8 = text.toUtf8();
        QByteArray out;
        QCOMPARE(encoder()->encode(utf8, out), stop < 0 ? utf8.size() : stop);
        QCOMPARE(out, before);
    }

    void encodingNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("known");
        QTest::newRow("GB2312") << QByteArray("GB2312") << true;
        QTest::newRow("gb2312") << QByteArray("gb2312") << true;
        QTest::newRow("EUC-CN") << QByteArray("EUC-CN") << true;
        QTest::newRow("Shift_JIS") << QByteArray("Shift_JIS") << false;
        QTest::newRow("GB2312 with a suffix") << QByteArray("GB2312x") << false;
    }
    void encodingNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, known);
        QCOMPARE(bool(text::makeUtf8Decoder(name)), known);
        QCOMPARE(bool(text::makeUtf8Encoder(name)), known);
    }
};

QTEST_GUILESS_MAIN(TstWinCodec)
#include "tst_wincodec.moc"
