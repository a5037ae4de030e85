// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PictureListFormat.h"

#include "platform/Utf8Codec.h"

#include "base/Errors.h"

#include <libxml/SAX2.h>
#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlIO.h>

#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>

#include <climits>
#include <memory>
#include <new>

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

// Messages libxml2 has no parser for (a fault of the file's encoding, met while it decodes)
// would go to standard error; the parser reports the same fault through its own handler.
void ignoreMessage(void *, const char *, ...) {}

void initXml()
{
    static const bool initialized = [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseExternal);
        xmlSetGenericErrorFunc(nullptr, ignoreMessage);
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

// ---- writing ----

// The document as UTF-8, written as text without building a tree first (four times faster
// on a long list), through libxml2's own escaping.
XmlBufferPtr utf8Document(const QStringList &list)
{
    // Room for the usual list from the start, growing by doubling beyond it: libxml2's
    // default is to grow it to the exact size at every piece written, a copy each time.
    qsizetype estimate = 64;
    for (const QString &path : list)
        estimate += path.size() + 40;
    XmlBufferPtr buffer(checked(xmlBufferCreateSize(size_t(qMin(estimate, qsizetype(INT_MAX))))));
    xmlBufferSetAllocationScheme(buffer.get(), XML_BUFFER_ALLOC_DOUBLEIT);
    XmlOutputPtr out(checked(xmlOutputBufferCreateBuffer(buffer.get(), nullptr)));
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
    const int closed = xmlOutputBufferClose(out.release());   // flushes into the buffer
    if (error != 0 || closed < 0)
        throw PictureListFileError(QStringLiteral("Unable to encode the picture list"));
    return buffer;
}

// The code point of the UTF-8 character at the start of text, and its length in bytes.
char32_t utf8Character(QByteArrayView text, int *length)
{
    const auto byte = [&text](qsizetype i) { return char32_t(uchar(text.at(i))); };
    const char32_t lead = byte(0);
    *length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = *length == 1 ? lead : lead & (0x7F >> *length);
    for (int i = 1; i < *length; ++i)
        c = (c << 6) | (byte(i) & 0x3F);
    return c;
}

// The whole document encoded in one pass (where libxml2's encoder would go through iconv a
// few kilobytes at a time), every character the encoding lacks written as a decimal
// character reference, as libxml2 writes it: the same bytes.
QByteArray encodedWithReferences(QByteArrayView utf8, text::Utf8Encoder &encoder)
{
    QByteArray out;
    out.reserve(utf8.size() + 64);   // GB2312 takes no more bytes than UTF-8
    while (!utf8.isEmpty()) {
        const qsizetype stop = encoder.encode(utf8, out);
        if (stop == utf8.size())
            break;
        int length = 0;
        const char32_t c = utf8Character(utf8.sliced(stop), &length);
        out += "&#" + QByteArray::number(uint(c)) + ';';
        utf8 = utf8.sliced(stop + length);
    }
    return out;
}

// ---- reading ----
//
// The file is decoded once, as a whole, before it is parsed: libxml2 would decode it through
// iconv a few kilobytes at a time, which made up most of the load of a long list. libxml2 then
// gets UTF-8 with the declaration's encoding set aside. Decoding keeps every line break, so
// the parser's line numbers are the file's own. A file that names no encoding, starts with a
// byte-order mark, is UTF-8, names an encoding this system cannot decode or one that does not
// keep ASCII as it is, or fails to decode, goes to libxml2 as it is: libxml2 reads it, or
// reports its fault, the way it always has.
//
// The entries are taken while the parser goes: each child of the root is freed as soon as it
// has given its entry, so that the list, and never a tree of the whole file, is what the
// reading holds.

constexpr qsizetype kReadBlock = 256 * 1024;

PictureListFileError parseError(const QString &reason, int line, const QString &text)
{
    return PictureListFileError(reason + QStringLiteral("\nLine: ") + QString::number(line) + u'\n' + text);
}

// Appends the next block of the file to into; false at the end of the file. A small file
// takes a block of its own size (and one byte more, to see the end).
bool readBlock(QIODevice &file, QByteArray &into)
{
    const qint64 left = file.size() - file.pos();   // a size of 0 may be a file of unknown size
    const qsizetype block = file.size() > 0 ? qsizetype(qBound(qint64(1), left + 1, qint64(kReadBlock))) : kReadBlock;
    const qsizetype start = into.size();
    into.resize(start + block);
    const qint64 got = file.read(into.data() + start, block);
    if (got < 0)
        throw parseError(file.errorString(), 0, {});
    into.resize(start + got);
    if (file.pos() > INT_MAX)
        throw parseError(QStringLiteral("The file is too large."), 0, {});
    return got > 0;
}

void readRest(QIODevice &file, QByteArray &into)
{
    while (readBlock(file, into)) {
    }
}

// The whole source again, from its start.
QByteArray readSource(QIODevice &file)
{
    if (!file.seek(0))
        throw parseError(file.errorString(), 0, {});
    QByteArray source;
    readRest(file, source);
    return source;
}

struct Declaration {
    QByteArray encoding;   // as named; empty when the file does not start with a declaration naming one
    qsizetype size = 0;    // of the whole declaration, "<?xml" to "?>"
};

Declaration declarationOf(const QByteArray &start)
{
    static const QRegularExpression declaration(QStringLiteral(
            "^<\\?xml[ \\t\\r\\n][^>]*?[ \\t\\r\\n]encoding[ \\t\\r\\n]*=[ \\t\\r\\n]*([\"'])([A-Za-z][A-Za-z0-9._-]*)\\1[^>]*?\\?>"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(start.left(1024)));
    if (!match.hasMatch())
        return {};
    return {match.captured(2).toLatin1(), match.capturedLength(0)};
}

bool isUtf8(const QByteArray &encoding)
{
    return encoding.compare("UTF-8", Qt::CaseInsensitive) == 0 || encoding.compare("UTF8", Qt::CaseInsensitive) == 0;
}

struct XmlInputBufferDeleter {
    void operator()(xmlParserInputBuffer *buffer) const { xmlFreeParserInputBuffer(buffer); }
};
using XmlInputBufferPtr = std::unique_ptr<xmlParserInputBuffer, XmlInputBufferDeleter>;

// The file through the decoder, from the block already read, straight into an input buffer of
// libxml2's (so that the text is held once). Null when a byte is not text in the encoding,
// the declaration does not come out as it went in (an encoding that changes ASCII, such as
// UTF-16 named in an 8-bit file, is left to libxml2, which knows what to make of it), or the
// text would be too large for libxml2.
XmlInputBufferPtr decodeFile(QIODevice &file, QByteArray block, text::Utf8Decoder &decoder, QByteArrayView declaration)
{
    // A buffer of a document in memory, empty as yet: libxml2 then knows that the whole text
    // is there from the start, and applies no limit meant for reading a stream.
    XmlInputBufferPtr buffer(checked(xmlParserInputBufferCreateMem("", 0, XML_CHAR_ENCODING_NONE)));
    QByteArray utf8;
    qint64 total = 0;
    for (bool first = true, last = false; !last; first = false) {
        QByteArray next;
        last = !readBlock(file, next);
        utf8.resize(0);
        if (!decoder.decode(block, last, utf8) || (first && !utf8.startsWith(declaration)))
            return nullptr;
        total += utf8.size();
        if (total > INT_MAX)
            return nullptr;
        if (xmlParserInputBufferPush(buffer.get(), int(utf8.size()), utf8.constData()) < 0)
            throw std::bad_alloc();
        block = std::move(next);
    }
    return buffer;
}

// The decoded text again, for the line an error message shows.
QByteArray decodedText(QIODevice &file, const QByteArray &encoding, const text::Utf8Codecs &codecs)
{
    const QByteArray source = readSource(file);
    QByteArray text;
    if (const auto decoder = codecs.decoder(encoding))
        decoder->decode(source, true, text);
    return text;
}

QString sourceLine(const QByteArray &source, int line, const char *encoding);

// Whether libxml2 decodes the encoding by itself (libxml2 for Windows is built without iconv).
bool libxml2Decodes(const QByteArray &encoding)
{
    const xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding.constData());
    if (!handler)
        return false;
    xmlCharEncCloseFunc(handler);
    return true;
}

// Our decoder met bytes that are not text in the encoding, and libxml2 could only answer that
// it does not know the encoding: the fault is reported here, at the line where decoding stopped.
PictureListFileError notInEncoding(QIODevice &file, const QByteArray &encoding, const text::Utf8Codecs &codecs)
{
    const QByteArray before = decodedText(file, encoding, codecs);   // the text before the fault
    const int line = int(before.count('\n')) + 1;
    return parseError(QStringLiteral("Input is not proper ") + QString::fromLatin1(encoding), line,
                      sourceLine(before, line, nullptr));
}

struct ListText {
    XmlInputBufferPtr decoded;   // UTF-8 of our own decoding, to be parsed with the declared encoding ignored
    QByteArray encoding;         // the one it was decoded from
    QByteArray source;           // otherwise the file as it is, for libxml2 to decode
};

ListText readListText(QIODevice &file, const text::Utf8Codecs &codecs)
{
    QByteArray start;
    readBlock(file, start);
    const Declaration declaration = declarationOf(start);
    const std::unique_ptr<text::Utf8Decoder> decoder =
            declaration.encoding.isEmpty() || isUtf8(declaration.encoding) ? nullptr : codecs.decoder(declaration.encoding);
    if (!decoder) {
        readRest(file, start);
        return {nullptr, {}, std::move(start)};
    }
    const QByteArray declarationText = start.left(declaration.size);
    if (XmlInputBufferPtr decoded = decodeFile(file, std::move(start), *decoder, declarationText))
        return {std::move(decoded), declaration.encoding, {}};
    if (!libxml2Decodes(declaration.encoding))
        throw notInEncoding(file, declaration.encoding, codecs);
    return {nullptr, {}, readSource(file)};
}

struct ReadState {
    xmlParserCtxtPtr parser = nullptr;   // the document's own parser (entity content has others)

    // The first error (warnings don't stop the parse).
    bool errorSeen = false;
    QString reason;
    int line = 0;
    QByteArray encoding;   // the document's, as the parser decoded it

    QStringList list;
    bool notSingleText = false;
    // A leading U+FEFF of an entry is part of the path, not a byte-order mark.
    QStringDecoder toString{QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless};
};

const char *encodingOf(const xmlParserCtxt *ctxt)
{
    const xmlParserInputPtr input = ctxt->input;
    return input && input->buf && input->buf->encoder ? input->buf->encoder->name : nullptr;
}

// Per-parser structured handler: keeps the first error and keeps libxml2 from printing
// anything. A fatal error in the document itself ends the parse: only the first error is
// reported, and libxml2 would otherwise go on looking for more, which a hostile file can make
// very slow: nested parameter entities, which libxml2 expands inside the document type
// declaration whatever the options, give thousands of errors per second for hours. Errors met
// while libxml2 checks an entity's content come from a parser of its own, which is left to
// finish: libxml2 marks the entity as broken only then.
void recordFirstError(void *userData, xmlErrorPtr error)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(userData);
    auto *state = ctxt ? static_cast<ReadState *>(ctxt->_private) : nullptr;
    if (!state || !error || error->level < XML_ERR_ERROR)
        return;
    if (!state->errorSeen) {
        state->errorSeen = true;
        state->reason = QString::fromUtf8(error->message ? error->message : "Unknown XML error").trimmed();
        state->line = error->line;
        state->encoding = encodingOf(state->parser);
    }
    if (error->level == XML_ERR_FATAL && ctxt == state->parser && ctxt->instate != XML_PARSER_EOF)
        xmlStopParser(ctxt);
}

bool isNamed(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST name)
            && (!node->ns || !node->ns->prefix);
}

const char *contentOf(const xmlNode *node)
{
    return node->content ? reinterpret_cast<const char *>(node->content) : "";
}

// The entry of one child of the root: the text of its first child element named "FileName".
// Text and CDATA pieces make up the path; anything else inside (an element, a comment, an
// entity reference that was left unexpanded) does not count as text.
void takeEntry(const xmlNode *item, ReadState &state)
{
    const xmlNode *fileName = item->children;
    while (fileName && !isNamed(fileName, "FileName"))
        fileName = fileName->next;
    if (!fileName)
        return;
    QByteArray joined;
    for (const xmlNode *piece = fileName->children; piece; piece = piece->next) {
        if (piece->type != XML_TEXT_NODE && piece->type != XML_CDATA_SECTION_NODE) {
            state.notSingleText = true;
            state.list.clear();
            return;
        }
        if (piece != fileName->children || piece->next)
            joined += contentOf(piece);
    }
    const xmlNode *only = fileName->children;
    state.list.append(state.toString(only && !only->next ? QByteArrayView(contentOf(only)) : QByteArrayView(joined)));
}

// An attribute declared as an ID is registered in the document. Its entry stays when the
// attribute is freed, without a pointer to it, so that a later duplicate is found as it would
// be in the whole tree.
void keepIds(xmlNode *node)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        for (xmlAttr *attribute = node->properties; attribute; attribute = attribute->next) {
            if (attribute->atype != XML_ATTRIBUTE_ID)
                continue;
            xmlChar *value = xmlNodeListGetString(node->doc, attribute->children, 1);
            if (value && node->doc && node->doc->ids) {
                auto *id = static_cast<xmlIDPtr>(xmlHashLookup(static_cast<xmlHashTablePtr>(node->doc->ids), value));
                if (id && id->attr == attribute)
                    id->attr = nullptr;
            }
            xmlFree(value);
            attribute->atype = xmlAttributeType(0);
        }
        keepIds(node->children);
    }
}

// libxml2's own end of an element, and then, for a child of the root, its entry taken and
// everything before it in the root freed.
void endElement(void *ctx, const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    xmlNode *element = ctxt->node;
    xmlSAX2EndElementNs(ctx, localName, prefix, uri);
    auto *state = static_cast<ReadState *>(ctxt->_private);
    if (!state || ctxt != state->parser || !element)
        return;
    xmlNode *root = element->parent;
    if (!root || root->type != XML_ELEMENT_NODE || !root->parent || root->parent->type != XML_DOCUMENT_NODE)
        return;
    if (!state->notSingleText)
        takeEntry(element, *state);
    xmlNode *done = root->children;
    root->children = nullptr;
    root->last = nullptr;
    keepIds(done);
    xmlFreeNodeList(done);
}

// The first 40 characters of the given source line (counted from 1, split at LF as libxml2
// counts them), decoded as the parser decoded the document.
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

// UTF-8 of our own decoding, already in libxml2's input buffer.
XmlDocPtr parseDecoded(xmlParserCtxtPtr ctxt, XmlInputBufferPtr text)
{
    const xmlParserInputPtr input = xmlNewIOInputStream(ctxt, text.get(), XML_CHAR_ENCODING_NONE);
    if (!input)
        throw std::bad_alloc();
    text.release();                   // the input owns it now
    if (inputPush(ctxt, input) < 0)   // frees the input on failure
        throw std::bad_alloc();
    xmlCtxtUseOptions(ctxt, kParseOptions | XML_PARSE_IGNORE_ENC);
    xmlParseDocument(ctxt);
    XmlDocPtr doc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    return doc;
}

// The file as it is, for libxml2 to decode.
XmlDocPtr parseAsIs(xmlParserCtxtPtr ctxt, const QByteArray &source)
{
    // A UTF-8 byte-order mark settles the encoding: an editor that saved the file as UTF-8
    // with one may have left the old encoding declaration in place.
    const int options = kParseOptions | (source.startsWith("\xEF\xBB\xBF") ? XML_PARSE_IGNORE_ENC : 0);
    return XmlDocPtr(xmlCtxtReadMemory(ctxt, source.constData(), int(source.size()), nullptr, nullptr, options));
}

QStringList parse(QIODevice &file, ListText text, const text::Utf8Codecs &codecs)
{
    XmlParserCtxtPtr ctxt(checked(xmlNewParserCtxt()));
    ReadState state;
    state.parser = ctxt.get();
    ctxt->_private = &state;
    ctxt->sax->serror = recordFirstError;
    ctxt->sax->endElementNs = endElement;
    const bool decoded = text.decoded != nullptr;
    const XmlDocPtr doc = decoded ? parseDecoded(ctxt.get(), std::move(text.decoded)) : parseAsIs(ctxt.get(), text.source);

    if (doc && ctxt->wellFormed) {
        if (state.notSingleText)
            throw PictureListFileError(kSingleTextNode);
        return std::move(state.list);
    }
    if (!state.errorSeen) {
        state.reason = QStringLiteral("The document is not well-formed.");
        state.encoding = encodingOf(ctxt.get());
    }
    if (decoded)
        throw parseError(state.reason, state.line, sourceLine(decodedText(file, text.encoding, codecs), state.line, nullptr));
    const char *lineEncoding = state.encoding.isEmpty() ? nullptr : state.encoding.constData();
    throw parseError(state.reason, state.line, sourceLine(text.source, state.line, lineEncoding));
}

} // namespace

PictureListFormat::PictureListFormat(const text::Utf8Codecs &codecs)
    : m_codecs(codecs)
{
}

QStringList PictureListFormat::read(QIODevice &source) const
{
    initXml();
    return parse(source, readListText(source, m_codecs), m_codecs);
}

QByteArray PictureListFormat::serialize(const QStringList &list) const
{
    initXml();
    for (const QString &path : list)
        checkStorable(path);
    const std::unique_ptr<text::Utf8Encoder> encoder = m_codecs.encoder(kFileEncoding);
    if (!encoder)
        throw PictureListFileError(QStringLiteral("No %1 encoder is available").arg(QLatin1String(kFileEncoding)));
    const XmlBufferPtr document = utf8Document(list);
    return encodedWithReferences(
            QByteArrayView(reinterpret_cast<const char *>(xmlBufferContent(document.get())), xmlBufferLength(document.get())),
            *encoder);
}
