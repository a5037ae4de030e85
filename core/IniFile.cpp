// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/IniFile.h"
#include "base/Errors.h"
#include "base/Utf8Text.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The file as byte lines, so that lines we do not touch are written back byte for byte.
struct IniLines {
    QByteArray bom;            // a byte-order mark before the first line, written back as it was
    QList<QByteArray> lines;   // without their '\n'; a trailing '\r' is kept
    bool crlf = false;

    // A missing file has no lines; nullopt when the file is there but cannot be read (no
    // permission, an I/O error): its content is unknown, not empty.
    static std::optional<IniLines> load(const QString &fileName)
    {
        IniLines ini;
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly)) {
            if (QFileInfo::exists(fileName))
                return std::nullopt;
            return ini;
        }
        QByteArray data = f.readAll();
        if (f.error() != QFileDevice::NoError)
            return std::nullopt;
        // Editors put a byte-order mark before the first line: with it, "[System]" there would
        // not read as a section header.
        if (data.startsWith(text::kUtf8Bom)) {
            ini.bom = data.left(text::kUtf8Bom.size());
            data.remove(0, ini.bom.size());
        }
        if (data.isEmpty())
            return ini;
        if (data.endsWith('\n'))
            data.chop(1);
        ini.lines = data.split('\n');
        ini.crlf = ini.lines.first().endsWith('\r');
        return ini;
    }

    QByteArray join() const
    {
        QByteArray out = bom;
        for (const QByteArray &line : lines) {
            out += line;
            out += '\n';
        }
        return out;
    }
};

// A U+FEFF at the start of a line is a character of that line, like any other.
QString trimmedLine(const QByteArray &line)
{
    return text::utf8ToString(line).trimmed();
}

// "[Name]" -> name; empty optional for lines that are not section headers.
std::optional<QString> sectionName(const QByteArray &line)
{
    const QString t = trimmedLine(line);
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

// "key = value" -> key; empty optional for comments and lines without '='.
std::optional<QString> keyName(const QByteArray &line)
{
    const QString t = trimmedLine(line);
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return std::nullopt;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return std::nullopt;
    return t.left(eq).trimmed();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index range [first, end) of the first section called name; first == -1 when absent.
std::pair<qsizetype, qsizetype> findSection(const IniLines &ini, const QString &name)
{
    qsizetype first = -1;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        const auto s = sectionName(ini.lines[i]);
        if (!s)
            continue;
        if (first >= 0)
            return {first, i};
        if (sameName(*s, name))
            first = i + 1;
    }
    return {first, ini.lines.size()};
}

qsizetype findKey(const IniLines &ini, std::pair<qsizetype, qsizetype> section, const QString &key)
{
    for (qsizetype i = section.first; i < section.second; ++i) {
        const auto k = keyName(ini.lines[i]);
        if (k && sameName(*k, key))
            return i;
    }
    return -1;
}

QString valueOf(const QByteArray &line)
{
    const QString t = text::utf8ToString(line);
    QString v = t.mid(t.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
        && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

std::optional<qint64> parseDigits(QStringView digits, int base)
{
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : digits) {
        const int d = c.isDigit() ? c.digitValue()
                    : (base == 16 && c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))
                        ? c.toLower().unicode() - 'a' + 10
                        : -1;
        if (d < 0 || d >= base || c.unicode() > 127)
            return std::nullopt;
        value = value * base + d;
        if (value > 0xFFFFFFFFLL)
            return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<qint32> IniFile::parseInteger(const QString &text)
{
    QStringView s(text);
    while (!s.isEmpty() && (s.front() == QLatin1Char(' ') || s.front() == QLatin1Char('\t')))
        s = s.mid(1);
    bool negative = false;
    if (!s.isEmpty() && (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))) {
        negative = s.front() == QLatin1Char('-');
        s = s.mid(1);
    }
    int base = 10;
    if (s.startsWith(QLatin1Char('$'))) {
        base = 16;
        s = s.mid(1);
    } else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        s = s.mid(2);
    } else if (s.startsWith(QLatin1Char('x'), Qt::CaseInsensitive)) {
        base = 16;
        s = s.mid(1);
    }
    const auto magnitude = parseDigits(s, base);
    if (!magnitude)
        return std::nullopt;
    qint64 value = negative ? -*magnitude : *magnitude;
    if (base == 16) {
        // Hexadecimal covers the whole 32-bit pattern: $FFFFFFFF is -1.
        return static_cast<qint32>(static_cast<quint32>(value));
    }
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

std::optional<QString> IniFile::readString(const QString &section, const QString &key) const
{
    // A file that cannot be read reads as one without the key: every read gives its default.
    const IniLines ini = IniLines::load(m_fileName).value_or(IniLines());
    const auto range = findSection(ini, section);
    if (range.first < 0)
        return std::nullopt;
    const qsizetype at = findKey(ini, range, key);
    if (at < 0)
        return std::nullopt;
    return valueOf(ini.lines[at]);
}

qint32 IniFile::readInteger(const QString &section, const QString &key, qint32 def) const
{
    const auto text = readString(section, key);
    if (!text)
        return def;
    return parseInteger(*text).value_or(def);
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // The path as the system writes it, like the picture list file's message.
    const QString failure = QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(m_fileName));
    // Writing into a file we could not read would replace the user's settings and comments
    // with this one key.
    std::optional<IniLines> loaded = IniLines::load(m_fileName);
    if (!loaded)
        throw IniFileError(failure);
    IniLines &ini = *loaded;
    const QByteArray eol = ini.crlf ? QByteArrayLiteral("\r") : QByteArray();
    const auto range = findSection(ini, section);
    if (range.first < 0) {
        ini.lines << (QByteArrayLiteral("[") + section.toUtf8() + "]" + eol)
                  << (key.toUtf8() + '=' + value.toUtf8() + eol);
    } else if (const qsizetype at = findKey(ini, range, key); at >= 0) {
        const QByteArray &old = ini.lines[at];
        const QByteArray lineEnd = old.endsWith('\r') ? QByteArrayLiteral("\r") : QByteArray();
        ini.lines[at] = old.left(old.indexOf('=') + 1) + value.toUtf8() + lineEnd;
    } else {
        // After the section's last non-blank line, so blank separators stay between sections.
        qsizetype insertAt = range.second;
        while (insertAt > range.first && ini.lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        ini.lines.insert(insertAt, key.toUtf8() + '=' + value.toUtf8() + eol);
    }

    if (!fs::writeFileAtomically(m_fileName, ini.join()))
        throw IniFileError(failure);
}

void IniFile::writeInteger(const QString &section, const QString &key, qint64 value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
