// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestSupport.h"
#include "core/Config.h"
#include "base/Errors.h"
#include "core/PictureListFile.h"
#include "core/PictureListFormat.h"
#include "platform/Utf8Codec.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QUrl>
#include <QtTest>

#include <libxml/tree.h>

#include <csignal>
#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

namespace {

// File name inside the program folder; the tests turn it into a full path with home.file().
const QString kListName = QStringLiteral("PictureList.xml");
const QByteArray kDecl = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n";

// Relies on QStringEncoder knowing the encoding, which depends on the system, so it is called just
// from rows that are left out on Windows.
QByteArray encodedAs(const char *encoding, const QString &text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// GB2312 bytes of the few characters these cases use, written out so that the cases rest on
// no encoder of the system (Qt for Windows has none for GB2312).
QByteArray gb2312(const QString &text)
{
    // A test that needs another non-ASCII character must add its two bytes here. The key is a
    // single QChar, so characters outside the BMP can't be entered.
    static const QHash<QChar, QByteArray> codes{
        {u'图', "\xCD\xBC"}, {u'片', "\xC6\xAC"}, {u'壁', "\xB1\xDA"},
        {u'纸', "\xD6\xBD"}, {u'é', "\xA8\xA6"},  {u'Я', "\xA7\xC1"},
    };
    QByteArray bytes;
    // ASCII goes through as one byte and a listed character as two, so "/图" becomes three bytes. A
    // character without an entry stops the run at once instead of quietly giving wrong expected
    // bytes.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            bytes += char(c.unicode());
        else if (codes.contains(c))
            bytes += codes.value(c);
        else
            qFatal("gb2312(): no code written out for U+%04X", unsigned(c.unicode()));
    }
    return bytes;
}

// The message of the PictureListFileError that reading the file raises; empty when it reads fine.
QString readError(const QString &fileName)
{
    // The list read is thrown away, as the callers want just the message. Any other type of
    // exception is not caught and reaches the test.
    try {
        PictureListFile::readListFile(fileName);
    } catch (const PictureListFileError &e) {
        return e.message();
    }
    return {};
}

// The same through the format alone, from memory.
QString formatError(const QByteArray &bytes)
{
    QBuffer buffer;
    // The data has to be set before the buffer is opened: QBuffer ignores setData() on an open
    // buffer.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        // The converters are a temporary that lives until the end of this whole expression, so
        // they are still there while read() runs.
        PictureListFormat(text::SystemUtf8Codecs()).read(buffer);
    } catch (const PictureListFileError &e) {
        return e.message();
    }
    return {};
}

// Converters that know no encoding, and remember what they were asked for.
class NoConverters : public text::Utf8Codecs {
public:
    std::unique_ptr<text::Utf8Decoder> decoder(const QByteArray &encoding) const override
    {
        // The request is noted before the null pointer is returned, so the log shows what the
        // format asked for and in which order. Null stands for "no converter for this encoding".
        asked << "decoder " + encoding;
        return nullptr;
    }
    std::unique_ptr<text::Utf8Encoder> encoder(const QByteArray &encoding) const override
    {
        asked << "encoder " + encoding;
        return nullptr;
    }
    // Mutable because decoder() and encoder() are const, and formatUsesTheGivenConverters() also
    // holds the object itself as const.
    mutable QByteArrayList asked;
};

// The list saved as a tree through libxml2's own GB2312 encoder.
QByteArray libxml2TreeBytes(const QStringList &list)
{
    // xmlFreeDoc releases the document with everything attached to it, so the nodes made below
    // need no freeing of their own once the root is set.
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(xmlNewDoc(BAD_CAST "1.0"), xmlFreeDoc);
    xmlNode *root = xmlNewDocNode(doc.get(), nullptr, BAD_CAST "PicInfo", nullptr);
    xmlDocSetRootElement(doc.get(), root);
    for (const QString &path : list) {
        xmlNode *item = xmlNewChild(root, nullptr, BAD_CAST "PicItem", nullptr);
        // xmlNewTextChild escapes '&' and '<' in the path. xmlNewChild, used for the element
        // without content above, would take an '&' in its content as the start of an entity
        // reference.
        xmlNewTextChild(item, nullptr, BAD_CAST "FileName", BAD_CAST path.toUtf8().constData());
    }
    xmlChar *bytes = nullptr;
    int size = 0;
    // The last argument switches indentation off, since the output is compared byte for byte with
    // serialize(), which puts the whole list on one line.
    xmlDocDumpFormatMemoryEnc(doc.get(), &bytes, &size, "GB2312", 0);
    // Copies the bytes, so libxml2's own buffer can be released right after.
    const QByteArray result(reinterpret_cast<const char *>(bytes), size);
    xmlFree(bytes);
    return result;
}

// Every file of the program folder except the settings file.
QStringList listFolder(const TestHome &home)
{
    // Hidden entries are included so that a temporary file left behind by a save shows up even if
    // its name starts with a dot. The settings file is taken out because it may or may not have
    // been written by then.
    QStringList names = QDir(home.appPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.removeAll(QStringLiteral("Wallpaper.ini"));
    return names;
}


} // namespace

// Covers the picture list's XML from three sides: the exact bytes written, what is accepted or
// refused on reading, and how PictureListFile keeps its list and the file on disk in step when
// starting, saving and reloading. Tests that touch the disk work in a TestHome folder of their
// own.
class TstLocalPicFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected bytes are exact, down to the final line break. An empty list collapses to
    // <PicInfo/>, whereas an empty path keeps its opening and closing FileName tags.
    void serialize_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty list") << QStringList() << kDecl + "<PicInfo/>\n";
        QTest::newRow("one entry") << QStringList{QStringLiteral("/home/u/Pictures/a b.jpg")}
                                   << kDecl + "<PicInfo><PicItem><FileName>/home/u/Pictures/a b.jpg</FileName></PicItem></PicInfo>\n";
        // In element text '&', '<' and '>' are escaped, while quotes stay as they are.
        QTest::newRow("two entries, escaped, empty path")
                << QStringList{QStringLiteral("/p/a&b<c>d\"e'.jpg"), QString()}
                << kDecl + "<PicInfo><PicItem><FileName>/p/a&amp;b&lt;c&gt;d\"e'.jpg</FileName></PicItem>"
                           "<PicItem><FileName></FileName></PicItem></PicInfo>\n";
        QTest::newRow("GB2312 characters as GB2312 bytes")
                << QStringList{QStringLiteral("/图片/é Я.jpg")}
                << kDecl + "<PicInfo><PicItem><FileName>" + gb2312(QStringLiteral("/图片/é Я.jpg"))
                           + "</FileName></PicItem></PicInfo>\n";
        // One decimal reference per code point, not per UTF-16 unit: U+1F600 is a surrogate pair
        // in the QString but comes out as the single &#128512;, and U+D55C as &#54620;.
        QTest::newRow("characters GB2312 lacks as references")
                << QStringList{QStringLiteral("/ñ\U0001F600\U00020000한.jpg")}
                << kDecl + "<PicInfo><PicItem><FileName>/&#241;&#128512;&#131072;&#54620;.jpg</FileName></PicItem></PicInfo>\n";
        // An XML parser turns a bare carriage return into a line feed, so the path would read back
        // changed. Line feed and tab survive as they are.
        QTest::newRow("carriage return kept as a reference")
                << QStringList{QStringLiteral("a\rb\nc\td")}
                << kDecl + "<PicInfo><PicItem><FileName>a&#13;b\nc\td</FileName></PicItem></PicInfo>\n";
    }
    void serialize()
    {
        QFETCH(QStringList, list);
        QFETCH(QByteArray, bytes);
        QCOMPARE(PictureListFile::serialize(list), bytes);
    }

    // Saving encodes the whole document at once; the bytes are those of libxml2's encoder
    // going through a tree, for every character a path can hold.
    void serializeAsLibxml2Tree_data()
    {
        QTest::addColumn<QStringList>("list");
        QString storable;
        // The three characters below U+0020 that XML 1.0 allows.
        for (char32_t c : {U'\t', U'\n', U'\r'})
            storable += QChar(c);
        for (char32_t c = 0x20; c <= 0xFFFD; ++c) {
            // Surrogates are no characters by themselves, and the loop ends at U+FFFD because XML
            // also excludes U+FFFE and U+FFFF. unstorableCharacter() covers what is left out here.
            if (c < 0xD800 || c >= 0xE000)
                storable += QChar(c);
        }
        QStringList bmp;
        // Cuts the 63457 characters into 64 entries, the last one 646 long, so a difference is
        // found in a path of limited length. No pair can be split by a cut, as the string holds no
        // surrogates.
        for (qsizetype at = 0; at < storable.size(); at += 997)
            bmp << storable.mid(at, 997);
        QTest::newRow("every character of the BMP") << bmp;
        QTest::newRow("outside the BMP")
                << QStringList{QStringLiteral("\U00010000\U0001F600a\U00020000图\U0010FFFD"), QStringLiteral("\U0001F600")};
        QTest::newRow("one entry") << QStringList{QStringLiteral("/home/u/图片/a & b.jpg")};
    }
    void serializeAsLibxml2Tree()
    {
#ifdef Q_OS_WIN
        QSKIP("libxml2 for Windows is built without iconv, so it has no GB2312 encoder to compare with");
#endif
        QFETCH(QStringList, list);
        // Compares the full output, so the declaration, the tags and the choice between bytes and
        // references must all match what libxml2 writes.
        QCOMPARE(PictureListFile::serialize(list), libxml2TreeBytes(list));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::newRow("empty") << QStringList();
        QTest::newRow("spaces and markup characters")
                << QStringList{QStringLiteral("/my pics/a & b <1> \"2\" '3'.jpg"), QStringLiteral("C:\\Old Pics\\x.bmp")};
        QTest::newRow("GB2312 text") << QStringList{QStringLiteral("/home/用户/图片/壁纸 一.JPG"), QStringLiteral("/Привет/ü é.jpg")};
        QTest::newRow("outside GB2312")
                << QStringList{QStringLiteral("/Fotos/Año ß 한국 體/\U0001F600 \U00020000.jpg")};
        // Leading, trailing and lone blanks belong to the path and must not be trimmed. The "\r\n"
        // comes back whole because serialize() writes the carriage return as a reference.
        QTest::newRow("white space only, empty, line breaks")
                << QStringList{QStringLiteral("  "), QString(), QStringLiteral(" a\r\nb\tc ")};
        QTest::newRow("duplicates kept in order")
                << QStringList{QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg"), QStringLiteral("/a.jpg")};
    }
    void roundTrip()
    {
        QFETCH(QStringList, list);
        TestHome home;
        const QString file = home.file(kListName);
        PictureListFile::writeListFile(file, list);
        QCOMPARE(PictureListFile::readListFile(file), list);
        // Nothing but the list itself is in the folder, so the write left no temporary file
        // behind.
        QCOMPARE(listFolder(home), QStringList{kListName});
    }

    void unstorableCharacter_data()
    {
        QTest::addColumn<QString>("path");
        // The literal is split because "\x01b" would be read as one longer hex escape.
        QTest::newRow("control character") << QStringLiteral("/a\x01" "b.jpg");
        // A high surrogate with no low one after it is not a code point, so neither a byte
        // sequence nor a reference can stand for it.
        QTest::newRow("lone surrogate") << QStringLiteral("/a") + QChar(0xD800) + QStringLiteral("b.jpg");
        QTest::newRow("U+FFFF") << QStringLiteral("/a") + QChar(0xFFFF);
    }
    // Such a path would be dropped or make the file unreadable: the save is refused whole.
    void unstorableCharacter()
    {
        QFETCH(QString, path);
        TestHome home;
        // With no list in a new folder this first start writes the default one, so there is both a
        // list and a file that the refused save must leave alone.
        PictureListFile pics(home.settings(), home.files(), home.codecs());
        const QStringList before = pics.picList();
        const QByteArray oldFile = home.readFile(kListName);
        // The good path comes first, to show that it is not stored either: the refusal of the
        // second covers the whole list.
        QVERIFY_THROWS_EXCEPTION(PictureListFileError, pics.savePicList({QStringLiteral("/ok.jpg"), path}));
        QCOMPARE(pics.picList(), before);
        QCOMPARE(home.readFile(kListName), oldFile);
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("list");
        const QStringList ab{QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg")};
        // Line breaks, tabs and blanks between elements carry no entries, whatever the
        // indentation.
        QTest::newRow("indented, CRLF")
                << QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<PicInfo>\r\n  <PicItem>\r\n"
                              "    <FileName>/a.jpg</FileName>\r\n  </PicItem>\r\n\t<PicItem> <FileName>/b.jpg</FileName> </PicItem>\r\n</PicInfo>\r\n")
                << ab;
        // The declared encoding decides how the bytes are read. This literal is UTF-8 in the
        // source, and the four escaped bytes are the UTF-8 form of U+1F600.
        QTest::newRow("UTF-8 declared")
                << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><PicInfo><PicItem><FileName>/图 \xF0\x9F\x98\x80.jpg</FileName></PicItem></PicInfo>")
                << QStringList{QStringLiteral("/图 \U0001F600.jpg")};
        QTest::newRow("UTF-8 BOM, no declaration")
                << QByteArray("\xEF\xBB\xBF<PicInfo><PicItem><FileName>/图.jpg</FileName></PicItem></PicInfo>")
                << QStringList{QStringLiteral("/图.jpg")};
        // The byte order mark is written by the encoder, since the parser needs it to recognise
        // UTF-16 before it can read the declaration.
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("UTF-16 with BOM")
                << QByteArray(utf16.encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<PicInfo><PicItem><FileName>/图.jpg</FileName></PicItem></PicInfo>")))
                << QStringList{QStringLiteral("/图.jpg")};
        QTest::newRow("GB2312 bytes")
                << kDecl + "<PicInfo><PicItem><FileName>" + gb2312(QStringLiteral("/壁纸.jpg")) + "</FileName></PicItem></PicInfo>"
                << QStringList{QStringLiteral("/壁纸.jpg")};
        // Character references, the predefined &amp; and CDATA all merge into one text. Inside
        // CDATA nothing is decoded, so "&amp;" there stays five characters of the path.
        QTest::newRow("references and CDATA")
                << QByteArray("<PicInfo><PicItem><FileName>/a&amp;&#x56FE;&#20320;<![CDATA[<x>&amp;]]>.jpg</FileName></PicItem></PicInfo>")
                << QStringList{QStringLiteral("/a&图你<x>&amp;.jpg")};
        // The structure counts, not the names above it: any child of any root is an item if it has
        // a FileName.
        QTest::newRow("other names for root and items")
                << QByteArray("<List><Entry><FileName>/a.jpg</FileName></Entry><x><FileName>/b.jpg</FileName></x></List>") << ab;
        // One item gives at most one entry, so /c.jpg is passed over.
        QTest::newRow("FileName found among other children, first one taken")
                << QByteArray("<PicInfo><PicItem><Size>3</Size><FileName>/a.jpg</FileName><FileName>/c.jpg</FileName></PicItem>"
                              "<PicItem><FileName>/b.jpg</FileName></PicItem></PicInfo>")
                << ab;
        // The match is case-sensitive and looks at direct children alone: "filename" is not taken,
        // and neither is a FileName inside <Deep>. Such items add no entry, not even an empty one.
        QTest::newRow("items without FileName, comments, PIs, stray text skipped")
                << QByteArray("<PicInfo><!-- x --><PicItem><filename>/no.jpg</filename></PicItem><?pi x?>"
                              "<PicItem><FileName>/a.jpg</FileName></PicItem>text<PicItem/>"
                              "<PicItem><Deep><FileName>/no.jpg</FileName></Deep></PicItem>"
                              "<PicItem><FileName>/b.jpg</FileName></PicItem></PicInfo>")
                << ab;
        // An empty FileName does count, as an entry with an empty path, unlike an item that has
        // none.
        QTest::newRow("empty FileName")
                << QByteArray("<PicInfo><PicItem><FileName/></PicItem><PicItem><FileName></FileName></PicItem></PicInfo>")
                << QStringList{QString(), QString()};
        QTest::newRow("root without children") << QByteArray("<PicInfo></PicInfo>") << QStringList();
        // Blanks beside a CDATA section are dropped as between elements, in a file decoded
        // before parsing as in one libxml2 reads as it is.
        const QByteArray blanksAroundCdata = "<PicInfo><PicItem><FileName> <![CDATA[/a.jpg]]> </FileName></PicItem>"
                                             "<PicItem><FileName>  </FileName></PicItem></PicInfo>";
        // The second item shows the limit of the rule: a FileName holding nothing but blanks keeps
        // them as its path.
        QTest::newRow("blanks around CDATA, GB2312") << kDecl + blanksAroundCdata << QStringList{QStringLiteral("/a.jpg"), QStringLiteral("  ")};
        QTest::newRow("blanks around CDATA, UTF-8") << blanksAroundCdata << QStringList{QStringLiteral("/a.jpg"), QStringLiteral("  ")};
        // The file is read in blocks of 256 KiB: a character cut by a block's end is whole.
        QByteArray straddling = kDecl + "<PicInfo><PicItem><FileName>/";
        // Fills up to one byte short of 256 KiB, so the first byte of the two-byte character ends
        // the first block and its second byte starts the next. The text before the filler takes 69
        // bytes, which leaves 262074 times 'x'.
        straddling += QByteArray(256 * 1024 - 1 - straddling.size(), 'x') + gb2312(QStringLiteral("图")) + "</FileName></PicItem></PicInfo>";
        QTest::newRow("GB2312 character across a block boundary")
                << straddling << QStringList{QStringLiteral("/") + QString(256 * 1024 - 1 - straddling.indexOf('/') - 1, u'x') + QStringLiteral("图")};
#ifndef Q_OS_WIN
        // Decoded by iconv; Windows' libxml2 has none (parseErrors).
        QTest::newRow("other encodings: GB18030 outside GB2312")
                << QByteArray("<?xml version='1.0' encoding='gb18030'?><PicInfo><PicItem><FileName>") + encodedAs("GB18030", QStringLiteral("/\U0001F600 €.jpg"))
                           + "</FileName></PicItem></PicInfo>"
                << QStringList{QStringLiteral("/\U0001F600 €.jpg")};
        QTest::newRow("other encodings: Shift_JIS, ISO-8859-1")
                << QByteArray("<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>\n<PicInfo><PicItem><FileName>")
                           + encodedAs("Shift_JIS", QStringLiteral("/日本/写真.jpg")) + "</FileName></PicItem></PicInfo>"
                << QStringList{QStringLiteral("/日本/写真.jpg")};
#endif
        // Outside the #ifndef, because libxml2 decodes ISO-8859-1 itself and needs no iconv for
        // it.
        QTest::newRow("ISO-8859-1")
                << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><PicInfo><PicItem><FileName>/\xE9t\xE9.jpg</FileName></PicItem></PicInfo>")
                << QStringList{QStringLiteral("/été.jpg")};
    }
    void read()
    {
        QFETCH(QByteArray, file);
        TestHome home;
        home.writeFile(kListName, file);
        // The same bytes go through the file here and through a memory buffer below, and both ways
        // must give the same list.
        QTEST(PictureListFile::readListFile(home.file(kListName)), "list");

        QBuffer memory;
        memory.setData(file);
        QVERIFY(memory.open(QIODevice::ReadOnly));
        QTEST(PictureListFormat(text::SystemUtf8Codecs()).read(memory), "list");
    }

    // The format converts with what it is given, not with a system's converters of its own.
    void formatUsesTheGivenConverters()
    {
        // The format calls this very object and not a copy, otherwise the log checked at the end
        // would stay empty. It is declared first so that it outlives the format.
        const NoConverters none;
        const PictureListFormat format(none);
        try {
            // Even a path of plain ASCII needs the GB2312 encoder, so a missing one makes the save
            // fail rather than write unconverted text.
            format.serialize({QStringLiteral("/a.jpg")});
            QFAIL("saved without an encoder");
        } catch (const PictureListFileError &e) {
            QCOMPARE(e.message(), QStringLiteral("No GB2312 encoder is available"));
        }
        // Without a decoder of ours, libxml2 decodes the encodings it knows itself.
        QBuffer memory;
        memory.setData("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><PicInfo><PicItem><FileName>/\xE9.jpg</FileName></PicItem></PicInfo>");
        QVERIFY(memory.open(QIODevice::ReadOnly));
        QCOMPARE(format.read(memory), QStringList{QStringLiteral("/é.jpg")});
        // One request for each call, in order: serialize() asks for the encoder, read() for a
        // decoder under the name given in the file's declaration. A missing decoder is no error by
        // itself.
        QCOMPARE(none.asked, (QByteArrayList{"encoder GB2312", "decoder ISO-8859-1"}));
    }

    // A message is the reason, then "Line: n", then the start of that line, cut after 40
    // characters. Changing any of the inputs below can therefore shift both the line number and
    // the excerpt.
    void parseErrors_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << false << QByteArray()
                                 << QStringLiteral("The system cannot locate the object specified.\nLine: 0\n");
        QTest::newRow("empty") << true << QByteArray() << QStringLiteral("Document is empty\nLine: 1\n");
        // The excerpt stops in the middle of the path: <PicItem><FileName> takes 19 characters and
        // "/a/very/long/path/to/" the other 21.
        QTest::newRow("tag mismatch, long line")
                << true
                << QByteArray("<?xml version=\"1.0\"?>\n<PicInfo>\n<PicItem><FileName>/a/very/long/path/to/a/picture.jpg</b></PicItem>\n</PicInfo>\n")
                << QStringLiteral("Opening and ending tag mismatch: FileName line 3 and b\nLine: 3\n"
                                  "<PicItem><FileName>/a/very/long/path/to/");
        // The excerpt holds the decoded characters and its length is counted in them, not in
        // GB2312 bytes.
        QTest::newRow("truncated, one line, GB2312 text shown decoded")
                << true << kDecl + "<PicInfo><PicItem><FileName>" + gb2312(QStringLiteral("/图片/壁纸")) + "</File"
                << QStringLiteral("expected '>'\nLine: 2\n<PicInfo><PicItem><FileName>/图片/壁纸</File");
        // The reason is followed by four bytes in hex from the first bad one on, here the two bad
        // ones and then ".j". In the excerpt each bad byte appears as U+FFFD.
        QTest::newRow("bytes that are not UTF-8")
                << true << QByteArray("<PicInfo><PicItem><FileName>/\xB1\xDA.jpg</FileName></PicItem></PicInfo>")
                << QStringLiteral("Input is not proper UTF-8, indicate encoding !\nBytes: 0xB1 0xDA 0x2E 0x6A\nLine: 1\n"
                                  "<PicInfo><PicItem><FileName>/\uFFFD\uFFFD.jpg</Fil");
        // A fault of the file's encoding is reported by libxml2, as where it decodes the file.
        // libxml2 for Windows has no GB2312 of its own: the fault is reported where our decoding stopped.
        QTest::newRow("GB2312 declared, bytes that are not GB2312")
                << true << kDecl + "<PicInfo>\n<PicItem><FileName>/" + gb2312(QStringLiteral("图")) + "\xFF\xFF.jpg</FileName></PicItem></PicInfo>"
#ifdef Q_OS_WIN
                << QStringLiteral("Input is not proper GB2312\nLine: 3\n<PicItem><FileName>/图");
#else
                << QStringLiteral("Premature end of data in tag FileName line 3\nLine: 3\n<PicItem><FileName>/图\u001A\u001A.jpg</FileName></");
#endif
        // left(1) keeps the first of the character's two bytes, so the data ends in the middle of
        // it. The excerpt stops before the half character.
        QTest::newRow("GB2312 declared, cut inside the last character")
                << true << kDecl + "<PicInfo><PicItem><FileName>/" + gb2312(QStringLiteral("图")).left(1)
#ifdef Q_OS_WIN
                << QStringLiteral("Input is not proper GB2312\nLine: 2\n<PicInfo><PicItem><FileName>/");
#else
                << QStringLiteral("Premature end of data in tag FileName line 2\nLine: 2\n<PicInfo><PicItem><FileName>/");
#endif
        QTest::newRow("UTF-16 declared in an 8-bit file")
                << true << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<PicInfo><PicItem><FileName>/a.jpg</FileName></PicItem></PicInfo>")
                << QStringLiteral("Document labelled UTF-16 but has UTF-8 content\nLine: 1\n<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
#ifdef Q_OS_WIN
        // Only GB2312 is decoded on Windows (code page 936) besides libxml2's own encodings.
        QTest::newRow("encoding without a decoder on Windows")
                << true << QByteArray("<?xml version='1.0' encoding='gb18030'?><PicInfo><PicItem><FileName>/\x95\x32\x82\x36.jpg</FileName></PicItem></PicInfo>")
                << QStringLiteral("Unsupported encoding gb18030\nLine: 1\n<?xml version='1.0' encoding='gb18030'?>");
#endif
        // An encoding that nobody can decode is refused by name instead of being read as something
        // else.
        QTest::newRow("encoding unknown") << true << QByteArray("<?xml version=\"1.0\" encoding=\"X-NONE\"?>\n<PicInfo/>")
                                          << QStringLiteral("Unsupported encoding X-NONE\nLine: 1\n<?xml version=\"1.0\" encoding=\"X-NONE\"?>");
        // Lines are counted from the declaration even though the file is decoded first:
        // declaration 1, root 2, first item 3, faulty item 4.
        QTest::newRow("error on a later line of a decoded file")
                << true << kDecl + "<PicInfo>\n<PicItem><FileName>/" + gb2312(QStringLiteral("图片")) + "</FileName></PicItem>\n<PicItem><FileName>"
                           + gb2312(QStringLiteral("/壁纸")) + "</FileNam></PicItem>\n</PicInfo>\n"
                << QStringLiteral("Opening and ending tag mismatch: FileName line 4 and FileNam\nLine: 4\n<PicItem><FileName>/壁纸</FileNam></PicIte");
        // IDs of entries already taken still count.
        QTest::newRow("duplicate xml:id before a fault")
                << true << kDecl + "<PicInfo><PicItem xml:id=\"a\"><FileName>/a.jpg</FileName></PicItem>\n"
                                   "<PicItem xml:id=\"a\"><FileName>/b.jpg</FileName></PicItem>\n<PicItem>"
                << QStringLiteral("ID a already defined\nLine: 3\n<PicItem xml:id=\"a\"><FileName>/b.jpg</Fi");
    }
    void parseErrors()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, file);
        TestHome home;
        if (exists)
            home.writeFile(kListName, file);
        QTEST(readError(home.file(kListName)), "message");
        // The row without a file has no counterpart in memory: empty bytes would give "Document is
        // empty" instead.
        if (exists)
            QTEST(formatError(file), "message");
    }

    // A FileName may hold text, references to characters and CDATA, but no other node. Joining the
    // text around such a node would give a path that is not what the file says, so the read fails
    // as a whole.
    void notSingleText_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("child element") << QByteArray("<PicInfo><PicItem><FileName>/a<b/>.jpg</FileName></PicItem></PicInfo>");
        QTest::newRow("comment") << QByteArray("<PicInfo><PicItem><FileName>/a<!--x-->.jpg</FileName></PicItem></PicInfo>");
        // Even an entity declared inside the document stays a reference node, unlike &amp; and the
        // numeric references accepted in read_data().
        QTest::newRow("declared entity, not expanded")
                << QByteArray("<!DOCTYPE PicInfo [<!ENTITY e \"/x.jpg\">]><PicInfo><PicItem><FileName>&e;</FileName></PicItem></PicInfo>");
    }
    void notSingleText()
    {
        QFETCH(QByteArray, file);
        TestHome home;
        home.writeFile(kListName, file);
        QCOMPARE(readError(home.file(kListName)), QStringLiteral("Element does not contain a single text node"));
    }

    // Nothing outside the list file is read: the reference stays unexpanded and is refused as
    // text, or, where the document then lacks the entity's declaration, fails to parse.
    void externalResourcesNotLoaded_data()
    {
        QTest::addColumn<QByteArray>("doctype");
        QTest::addColumn<QString>("message");
        const QString notText = QStringLiteral("Element does not contain a single text node");
        // "SECRET" and "DTD" are placeholders: the real addresses depend on the test's folder, so
        // the test fills them in at run time.
        QTest::newRow("external entity") << QByteArray("<!DOCTYPE PicInfo [<!ENTITY leak SYSTEM \"SECRET\">]>") << notText;
        QTest::newRow("external DTD") << QByteArray("<!DOCTYPE PicInfo SYSTEM \"DTD\">") << notText;
        // Here the declaration of "leak" could come just from ext.dtd. As that is not loaded, the
        // entity is unknown and parsing itself fails, in contrast to the two rows above.
        QTest::newRow("external parameter entity")
                << QByteArray("<!DOCTYPE PicInfo [<!ENTITY % ext SYSTEM \"DTD\"> %ext;]>")
                << QStringLiteral("Entity 'leak' not defined\nLine: 2\n<PicInfo><PicItem><FileName>&leak;</File");
    }
    void externalResourcesNotLoaded()
    {
        QFETCH(QByteArray, doctype);
        QFETCH(QString, message);
        TestHome home;
        // Both files exist and can be read, so a missing "TOPSECRET" means that they were not
        // loaded, not that they could not be found.
        home.writeFile(QStringLiteral("secret.txt"), "TOPSECRET");
        home.writeFile(QStringLiteral("ext.dtd"), "<!ENTITY leak \"TOPSECRET\">");
        // The quotes are part of the search text, so nothing but the quoted placeholder is
        // replaced. The path is written as an encoded file URL, the form a system identifier
        // takes.
        doctype.replace("\"SECRET\"", '"' + QUrl::fromLocalFile(home.file(QStringLiteral("secret.txt"))).toEncoded() + '"');
        doctype.replace("\"DTD\"", '"' + QUrl::fromLocalFile(home.file(QStringLiteral("ext.dtd"))).toEncoded() + '"');
        // On a line of its own, so that a parse error shows the document's second line.
        home.writeFile(kListName, doctype + "\n<PicInfo><PicItem><FileName>&leak;</FileName></PicItem></PicInfo>");
        const QString actual = readError(home.file(kListName));
        // Checked ahead of the exact message, so that loaded content is reported as such.
        QVERIFY2(!actual.contains(QStringLiteral("TOPSECRET")), qPrintable(actual));
        QCOMPARE(actual, message);
    }

    void entityBombRefused()
    {
        TestHome home;
        // Each level refers ten times to the one below, so e10 would stand for 10^10 copies of
        // "lol", about 30 GB of text from a document of under a kilobyte or so.
        QByteArray dtd = "<!DOCTYPE PicInfo [<!ENTITY e0 \"lol\">";
        for (int i = 1; i <= 10; ++i)
            dtd += QStringLiteral("<!ENTITY e%1 \"%2\">").arg(i).arg(QStringLiteral("&e%1;").arg(i - 1).repeated(10)).toLatin1();
        home.writeFile(kListName, dtd + "]><PicInfo><PicItem><FileName>&e10;</FileName></PicItem></PicInfo>");
        // Asks for the error type alone; the wording is left open.
        QVERIFY_THROWS_EXCEPTION(PictureListFileError, PictureListFile::readListFile(home.file(kListName)));
    }

    void firstStartWritesDefaultList()
    {
        TestHome home;
        // A start counter of 0 is what marks the first start, and a new TestHome has to begin with
        // it for the default list to be written.
        QCOMPARE(home.settings().runTimes(), 0);
        PictureListFile pics(home.settings(), home.files(), home.codecs());
        QStringList expected;
        // Five paths, Wallpaper/1.JPG to 5.JPG under the program folder, with the system's own
        // separators. appPath() is joined without a slash, so it has to end in one.
        for (int n = 1; n <= 5; ++n)
            expected << QDir::toNativeSeparators(home.appPath() + QStringLiteral("Wallpaper/%1.JPG").arg(n));
        QCOMPARE(pics.picList(), expected);
        QCOMPARE(home.readFile(kListName), PictureListFile::serialize(expected));
        // The default list names its pictures without their being there: no Wallpaper folder
        // appears beside the list.
        QCOMPARE(listFolder(home), QStringList{kListName});
    }

    // An existing list is read, never replaced by the default one, also when the start
    // counter says this is the first start (a lost counter must not lose the user's list).
    void existingListIsRead_data()
    {
        QTest::addColumn<int>("runTimes");
        QTest::newRow("first start") << 0;
        QTest::newRow("later start") << 3;
    }
    void existingListIsRead()
    {
        QFETCH(int, runTimes);
        TestHome home;
        home.settings().setRunTimes(runTimes);
        const QByteArray file = kDecl + "<PicInfo><PicItem><FileName>/mine.jpg</FileName></PicItem></PicInfo>";
        home.writeFile(kListName, file);
        PictureListFile pics(home.settings(), home.files(), home.codecs());
        QCOMPARE(pics.picList(), QStringList{QStringLiteral("/mine.jpg")});
        // Byte for byte the same: the file lacks the final line break that serialize() writes, so
        // even saving the same list again would be noticed.
        QCOMPARE(home.readFile(kListName), file);
    }

    void laterStartWithoutListFails()
    {
        TestHome home;
        // Any start after the first expects a list to be there, so a missing one is an error for
        // the user to see and not a reason to write the defaults.
        home.settings().setRunTimes(1);
        try {
            PictureListFile pics(home.settings(), home.files(), home.codecs());
            QFAIL("the missing list was not reported");
        } catch (const PictureListFileError &e) {
            // Just the beginning is compared; the full text for a missing file is pinned down in
            // parseErrors().
            QVERIFY2(e.message().startsWith(QStringLiteral("The system cannot locate")), qPrintable(e.message()));
        }
        // The failed start must not create the file either, or the next one would run on a list
        // the user never made.
        QVERIFY(!QFile::exists(home.file(kListName)));
    }

    void saveReplacesListAndFile()
    {
        TestHome home;
        PictureListFile pics(home.settings(), home.files(), home.codecs());
        const QStringList list{QStringLiteral("/x.jpg"), QStringLiteral("/y.jpg")};
        pics.savePicList(list);
        // The live list, the count and the file must all show the new list after one call, without
        // a reload.
        QCOMPARE(pics.picList(), list);
        QCOMPARE(pics.count(), 2);
        QCOMPARE(home.readFile(kListName), PictureListFile::serialize(list));
        QCOMPARE(listFolder(home), QStringList{kListName});
    }

    void saveFailureKeepsListAndFile_data()
    {
        QTest::addColumn<bool>("listIsFolder");
        QTest::newRow("list file is a folder") << true;
#ifndef Q_OS_WIN   // the failing write comes from a file-size limit (POSIX rlimits)
        QTest::newRow("write fails part-way") << false;
#endif
    }
    void saveFailureKeepsListAndFile()
    {
        QFETCH(bool, listIsFolder);
        TestHome home;
        PictureListFile pics(home.settings(), home.files(), home.codecs());
        const QStringList before = pics.picList();
        const QByteArray oldFile = home.readFile(kListName);
        // A folder under the list's name can't be replaced by a file, which makes the save fail
        // before any limit on size matters.
        if (listIsFolder) {
            QVERIFY(QFile::remove(home.file(kListName)));
            QVERIFY(QDir().mkdir(home.file(kListName)));
        }
        // 200 paths of 41 characters are over 8000 bytes, far more than a list of five entries
        // normally takes, so the limit below is reached while writing.
        const QStringList big(200, QStringLiteral("/a/rather/long/path/to/a/picture/file.jpg"));
        try {
#ifndef Q_OS_WIN
            // The old file's size is the limit, so the new and longer one breaks off part-way. The
            // folder row needs no limit. The object's scope ends with the try block, before the
            // checks below.
            FileSizeLimit limit(listIsFolder ? RLIM_INFINITY : oldFile.size());
#endif
            pics.savePicList(big);
            QFAIL("the failed write was not reported");
        } catch (const PictureListFileError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(home.file(kListName))),
                     qPrintable(e.message()));
        }
        // The live list may change only after the file has been written, so a failure leaves both
        // at the old state.
        QCOMPARE(pics.picList(), before);
        if (!listIsFolder)
            QCOMPARE(home.readFile(kListName), oldFile);
        // Also holds for the partly written data: no remains of it stay in the folder.
        QCOMPARE(listFolder(home), QStringList{kListName});
    }

#ifndef Q_OS_WIN
    // "PictureList.xml" as a link (a list kept on another drive): saved through it where the
    // end of the link can be written, else refused as an unwritable file; the link stays.
    void saveThroughLink_data()
    {
        QTest::addColumn<QString>("linkTo");   // below the program folder
        QTest::addColumn<bool>("targetThere");
        QTest::addColumn<bool>("writable");

        // The targets are relative, so they count from the folder that holds the link, which is
        // the program folder.
        QTest::newRow("to a file") << QStringLiteral("drive/list.xml") << true << true;
        QTest::newRow("dangling, its folder there") << QStringLiteral("drive/list.xml") << false << true;
        QTest::newRow("dangling, the drive not mounted") << QStringLiteral("unmounted/list.xml") << false << false;
        // The link points to its own name, so following it never reaches a file.
        QTest::newRow("link loop") << kListName << false << false;
    }
    void saveThroughLink()
    {
        QFETCH(QString, linkTo);
        QFETCH(bool, targetThere);
        QFETCH(bool, writable);

        TestHome home;
        // Just "drive" is made. "unmounted" stays missing, so a save through that link would need
        // a folder that isn't there.
        QVERIFY(QDir().mkpath(home.file(QStringLiteral("drive"))));
        if (targetThere)
            home.writeFile(linkTo, PictureListFile::serialize({QStringLiteral("/old.jpg")}));
        QVERIFY(QFile::link(linkTo, home.file(kListName)));
        // Built outside the try block, so it has to succeed even where the link leads to no list;
        // the save is the step under test.
        PictureListFile pics(home.settings(), home.files(), home.codecs(), PictureListFile::EmptyStart{});
        const QStringList list{QStringLiteral("/x.jpg")};
        QString failure;
        try {
            pics.savePicList(list);
        } catch (const PictureListFileError &e) {
            failure = e.message();
        }
        // The message names the link, the path the program knows, and not the place it points to.
        QVERIFY2(writable ? failure.isEmpty() : failure.startsWith(QStringLiteral("Unable to write to ") + home.file(kListName)),
                 qPrintable(failure));
        // A save that put a new file in place of the link would leave symLinkTarget() empty.
        QCOMPARE(QFileInfo(home.file(kListName)).symLinkTarget(), QFileInfo(home.file(linkTo)).absoluteFilePath());
        if (writable) {
            // Read once at the target and once through the link, so the data has arrived at the
            // far end and the link still leads to it.
            QCOMPARE(home.readFile(linkTo), PictureListFile::serialize(list));
            QCOMPARE(PictureListFile::readListFile(home.file(kListName), home.codecs()), list);
        }
        // Nothing new beside the link (a broken link lists only with System).
        QStringList names = QDir(home.appPath()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden,
                                                           QDir::Name);
        names.removeAll(QStringLiteral("Wallpaper.ini"));
        QCOMPARE(names, (QStringList{kListName, QStringLiteral("drive")}));
    }
#endif

    void reload()
    {
        TestHome home;
        PictureListFile pics(home.settings(), home.files(), home.codecs());
        const QStringList defaults = pics.picList();

        // The root element is never closed, so parsing fails after a complete entry. The entry
        // must not get into the live list.
        home.writeFile(kListName, "<PicInfo><PicItem><FileName>/new.jpg</FileName></PicItem>");
        QVERIFY_THROWS_EXCEPTION(PictureListFileError, pics.reloadPicList());
        QCOMPARE(pics.picList(), defaults);

        QVERIFY(QFile::remove(home.file(kListName)));
        // Although the start counter was never raised by this test, a reload reports the missing
        // file and does not fall back on the default list.
        QVERIFY_THROWS_EXCEPTION(PictureListFileError, pics.reloadPicList());
        QCOMPARE(pics.picList(), defaults);

        // The same text with its root closed: after two failed reloads the object still takes a
        // good file.
        home.writeFile(kListName, "<PicInfo><PicItem><FileName>/new.jpg</FileName></PicItem></PicInfo>");
        pics.reloadPicList();
        QCOMPARE(pics.picList(), QStringList{QStringLiteral("/new.jpg")});
    }
};

// No window system is needed for these tests, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TstLocalPicFile)
#include "tst_picturelistfile.moc"
