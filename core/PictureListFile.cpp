#include "core/PictureListFile.h"

#include "platform/AtomicFile.h"

#include "core/Config.h"
#include "base/Errors.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlIO.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <climits>
#include <memory>
#include <new>
#include <vector>

// The file is an XML document in GB2312:
//   <?xml version="1.0" encoding="GB2312"?>
//   <PicInfo><PicItem><fileName>path</fileName></PicItem>...</PicInfo>
// without indentation. A path character that GB2312 lacks is written as a numeric character
// reference by libxml2's encoder, so every path survives unchanged. Reading accepts any
// encoding libxml2 knows. For each element child of the root, in order, its first child element
// named "FileName" gives one entry; a child without one, comments, processing instructions and
// stray text between the entries are passed over.

namespace {

struct XmlDocDeleter {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
struct XmlParserCtxtDeleter {
    void operator()(xmlParserCtxt *ctxt) const { xmlFreeParserCtxt(ctxt); }
};
struct XmlBufferDeleter {
    void operator()(xmlBuffer *buffer) const { xmlBufferFree(buffer); }
};
struct XmlOutputDeleter {
    void operator()(xmlOutputBuffer *out) const { xmlOutputBufferClose(out); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocDeleter>;
using XmlParserCtxtPtr = std::unique_ptr<xmlParserCtxt, XmlParserCtxtDeleter>;
using XmlBufferPtr = std::unique_ptr<xmlBuffer, XmlBufferDeleter>;
using XmlOutputPtr = std::unique_ptr<xmlOutputBuffer, XmlOutputDeleter>;

constexpr char kFileEncoding[] = "GB2312";
const QString kSingleTextNode = QStringLiteral("Element does not contain a single text node");

// No external entity, DTD or network resource; no entity substitution (so no external
// entity is ever read), and libxml2's entity amplification limits stay on (no XML_PARSE_HUGE).
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS;

template <typename T>
T *checked(T *allocated)
{
    if (!allocated)
        throw std::bad_alloc();
    return allocated;
}

// The list file is the only XML this program reads, and it comes from memory; anything it
// names outside itself is refused.
xmlParserInputPtr refuseExternal(const char *, const char *, xmlParserCtxtPtr) { return nullptr; }

void initXml()
{
    static const bool initialized = [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseExternal);
        return true;
    }();
    Q_UNUSED(initialized);
}

// XML 1.0 cannot carry every character: libxml2 would drop a control character or write it raw
// and so make the file unreadable. Such a path is refused instead of being stored altered.
void checkStorable(const QString &path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < path.size() && path.at(i + 1).isLowSurrogate()) {
            ++i;   // U+10000 .. U+10FFFF are all allowed
            continue;
        }
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
                || (c >= 0xE000 && c <= 0xFFFD);
        if (!allowed)
            throw PictureListFileError(QStringLiteral("The picture list cannot hold the character U+%1 "
                                           "at position %2 of the path \"%3\"")
                                    .arg(uint(c), 4, 16, QLatin1Char('0'))
                                    .arg(i + 1)
                                    .arg(QString(path).replace(QChar(c), QChar(0xFFFD))));
    }
}

// ---- reading ----

struct FirstError {
    bool seen = false;
    QString reason;
    int line = 0;
    QByteArray encoding;               // the document's, as the parser decoded it
    xmlParserCtxtPtr document = nullptr;
};

const char *encodingOf(const xmlParserCtxt *ctxt)
{
    const xmlParserInputPtr input = ctxt->input;
    return input && input->buf && input->buf->encoder ? input->buf->encoder->name : nullptr;
}

// Per-parser structured handler: keeps the first error (warnings don't stop the parse) and
// keeps libxml2 from printing anything. A fatal error in the document itself ends the parse:
// only the first error is reported, and libxml2 would otherwise go on looking for more, which
// a hostile file can make very slow: nested parameter entities, which libxml2 expands inside
// the document type declaration whatever the options, give thousands of errors per second
// for hours. Errors met while libxml2 checks an entity's content come from a parser of its
// own, which is left to finish: libxml2 marks the entity as broken only then.
void recordFirstError(void *userData, xmlErrorPtr error)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(userData);
    auto *first = ctxt ? static_cast<FirstError *>(ctxt->_private) : nullptr;
    if (!first || !error || error->level < XML_ERR_ERROR)
        return;
    if (!first->seen) {
        first->seen = true;
        first->reason = QString::fromUtf8(error->message ? error->message : "Unknown XML error").trimmed();
        first->line = error->line;
        first->encoding = encodingOf(first->document);
    }
    if (error->level == XML_ERR_FATAL && ctxt == first->document && ctxt->instate != XML_PARSER_EOF)
        xmlStopParser(ctxt);
}

// The first 40 characters of the given source line (counted from 1, split at LF as libxml2
// counts them), decoded the way the parser decoded the document.
QString sourceLine(const QByteArray &source, int line, const char *encoding)
{
    if (line < 1)
        return {};
    QStringDecoder decoder(encoding ? encoding : "UTF-8");
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(source);
    qsizetype start = 0;
    for (int n = 1; n < line; ++n) {
        start = text.indexOf(u'\n', start);
        if (start < 0)
            return {};
        ++start;
    }
    QString result = text.mid(start, text.indexOf(u'\n', start) - start);
    if (result.endsWith(u'\r'))
        result.chop(1);
    result.truncate(40);
    if (!result.isEmpty() && result.back().isHighSurrogate())
        result.chop(1);
    return result;
}

PictureListFileError parseError(const QString &reason, int line, const QString &text)
{
    return PictureListFileError(reason + QStringLiteral("\nLine: ") + QString::number(line) + u'\n' + text);
}

QByteArray readSource(const QString &fileName)
{
    QFile file(fileName);
    if (!file.exists())
        throw parseError(QStringLiteral("The system cannot locate the object specified."), 0, {});
    if (!file.open(QIODevice::ReadOnly))
        throw parseError(file.errorString(), 0, {});
    QByteArray source = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw parseError(file.errorString(), 0, {});
    if (source.size() > INT_MAX)
        throw parseError(QStringLiteral("The file is too large."), 0, {});
    return source;
}

XmlDocPtr parse(const QByteArray &source)
{
    XmlParserCtxtPtr ctxt(checked(xmlNewParserCtxt()));
    FirstError first;
    first.document = ctxt.get();
    ctxt->_private = &first;
    ctxt->sax->serror = recordFirstError;
    // A UTF-8 byte-order mark settles the encoding: an editor that saved the file as UTF-8
    // with one may have left the old encoding declaration in place.
    const int options = kParseOptions | (source.startsWith("\xEF\xBB\xBF") ? XML_PARSE_IGNORE_ENC : 0);
    XmlDocPtr doc(xmlCtxtReadMemory(ctxt.get(), source.constData(), int(source.size()), nullptr,
                                    nullptr, options));
    if (doc && ctxt->wellFormed)
        return doc;
    if (!first.seen) {
        first.reason = QStringLiteral("The document is not well-formed.");
        first.encoding = encodingOf(ctxt.get());
    }
    throw parseError(first.reason, first.line,
                     sourceLine(source, first.line, first.encoding.isEmpty() ? nullptr : first.encoding.constData()));
}

bool isNamed(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST name)
            && (!node->ns || !node->ns->prefix);
}

// The entries' text, gathered in one buffer while the document exists and turned into
// strings once it is gone: the strings then lie together where the tree was, instead of
// between its freed pieces (which glibc would keep for good; a list of a million entries
// would leave the program 500 MB larger for as long as it runs).
struct RawEntries {
    QByteArray text;                  // UTF-8, one entry after the other
    std::vector<qsizetype> ends;      // where each entry ends in text

    QStringList toStrings() const
    {
        QStringList result;
        result.reserve(qsizetype(ends.size()));
        qsizetype start = 0;
        for (const qsizetype end : ends) {
            result.append(QString::fromUtf8(text.constData() + start, end - start));
            start = end;
        }
        return result;
    }
};

// Text and CDATA pieces make up the path. Anything else inside (an element, a comment, an
// entity reference that was left unexpanded) does not count as text.
void appendTextOf(const xmlNode *fileName, RawEntries &raw)
{
    for (const xmlNode *piece = fileName->children; piece; piece = piece->next) {
        if (piece->type != XML_TEXT_NODE && piece->type != XML_CDATA_SECTION_NODE)
            throw PictureListFileError(kSingleTextNode);
        raw.text += reinterpret_cast<const char *>(piece->content);
    }
    raw.ends.push_back(raw.text.size());
}

RawEntries entries(const xmlNode *root)
{
    RawEntries raw;
    if (!root)
        return raw;
    for (const xmlNode *item = root->children; item; item = item->next) {
        if (item->type != XML_ELEMENT_NODE)
            continue;
        for (const xmlNode *child = item->children; child; child = child->next) {
            if (isNamed(child, "FileName")) {
                appendTextOf(child, raw);
                break;
            }
        }
    }
    return raw;
}

} // namespace

PictureListFile::PictureListFile()
{
    // The default list is written only when there is no list yet: a lost start counter must
    // not wipe the user's pictures.
    if (config().runTimes() == 0 && !QFileInfo::exists(fileName()))
        createDefaultPicList();
    else
        m_picList = loadPicList();
}

QStringList PictureListFile::loadPicList()
{
    return readListFile(fileName());
}

void PictureListFile::savePicList(const QStringList &list)
{
    writeListFile(fileName(), list);
    m_picList = list;
}

QStringList PictureListFile::picList()
{
    return m_picList;
}

void PictureListFile::reloadPicList()
{
    m_picList = loadPicList();
}

void PictureListFile::createDefaultPicList()
{
    QStringList list;
    for (int n = 1; n <= 5; ++n)
        list.append(config().appPath() + QStringLiteral("Wallpaper/%1.JPG").arg(n));
    savePicList(list);
}

QString PictureListFile::fileName()
{
    return config().appPath() + QStringLiteral("PictureList.xml");
}

QStringList PictureListFile::readListFile(const QString &fileName)
{
    initXml();
    RawEntries raw;
    {
        const QByteArray source = readSource(fileName);
        const XmlDocPtr doc = parse(source);
        raw = entries(xmlDocGetRootElement(doc.get()));
    }
    return raw.toStrings();
}

QByteArray PictureListFile::serialize(const QStringList &list)
{
    initXml();
    for (const QString &path : list)
        checkStorable(path);

    // The document is written as text, without building a tree first (four times faster on
    // a long list), through libxml2's own escaping and GB2312 encoder: the same bytes as
    // saving the tree, with a character reference for every character GB2312 lacks.
    const XmlBufferPtr buffer(checked(xmlBufferCreate()));
    const xmlCharEncodingHandlerPtr encoder = xmlFindCharEncodingHandler(kFileEncoding);
    if (!encoder)
        throw PictureListFileError(QStringLiteral("No %1 encoder is available").arg(QLatin1String(kFileEncoding)));
    XmlOutputPtr out(xmlOutputBufferCreateBuffer(buffer.get(), encoder));
    if (!out) {
        xmlCharEncCloseFunc(encoder);
        throw std::bad_alloc();
    }
    const auto write = [&out](const char *text) { xmlOutputBufferWriteString(out.get(), text); };
    // No indentation; a line break after the declaration and after the root element.
    write("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n");
    if (list.isEmpty()) {
        write("<PicInfo/>\n");
    } else {
        write("<PicInfo>");
        for (const QString &path : list) {
            write("<PicItem><FileName>");
            // &, <, > and carriage return as references; quotes stay as they are.
            xmlOutputBufferWriteEscape(out.get(), BAD_CAST path.toUtf8().constData(), nullptr);
            write("</FileName></PicItem>");
        }
        write("</PicInfo>\n");
    }
    const int error = out->error;
    const int closed = xmlOutputBufferClose(out.release());   // flushes through the encoder
    if (error != 0 || closed < 0)
        throw PictureListFileError(QStringLiteral("Unable to encode the picture list"));
    return QByteArray(reinterpret_cast<const char *>(xmlBufferContent(buffer.get())),
                      xmlBufferLength(buffer.get()));
}

void PictureListFile::writeListFile(const QString &fileName, const QStringList &list)
{
    const QByteArray bytes = serialize(list);
    const auto fail = [&fileName](const QString &reason) {
        return PictureListFileError(QStringLiteral("Unable to write to %1 (%2)")
                                 .arg(QDir::toNativeSeparators(fileName), reason));
    };
    if (!fs::writeFileAtomically(fileName, bytes))
        throw fail(qt_error_string(errno));
}
