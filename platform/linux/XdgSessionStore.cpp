// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/XdgSessionStore.h"

#include "platform/AtomicFile.h"
#include "base/Errors.h"
#include "base/Utf8Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Keeps two things under the user's config folder: a desktop entry in autostart that starts the
// program at login, and a small text file with a number of runs. setAutoRun() writes the entry
// through quoteExecArgument() and then escapeValue(); autoRun() undoes these in reverse, with
// unescapeValue() while parsing and firstExecArgument() afterwards. A change to one side needs its
// counterpart on the other. Both files are written through writeAtomically(), whose failures reach
// the caller as SessionStoreError.
const QString kEntryName = QStringLiteral("LumivaWallpaper");

// Exec argument quoting of the Desktop Entry rules: quote the whole argument, escape
// the four characters that keep a meaning inside quotes, double every '%'.
QString quoteExecArgument(const QString &arg)
{
    QString quoted = QStringLiteral("\"");
    for (QChar c : arg) {
        // The path /opt/a$b becomes "/opt/a\$b", quotes included.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // A single '%' would start a field code such as %f in an Exec line; a folder named 100% is
    // written as 100%%.
    return quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

// String-value escaping, applied to the whole value after quoting.
QString escapeValue(const QString &value)
{
    QString out;
    for (QChar c : value) {
        // The backslashes that quoting added are doubled here: "/opt/a\$b" is stored as
        // "/opt/a\\$b".
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

QString unescapeValue(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i].unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        // Covers the doubled backslash, which becomes one; any other escaped character stands for
        // itself.
        default: out += value[i];
        }
    }
    return out;
}

// The program named by an Exec value: its first argument, unquoted.
QString firstExecArgument(const QString &exec)
{
    const QString value = QString(exec).replace(QStringLiteral("%%"), QStringLiteral("%"));
    QString arg;
    qsizetype i = 0;
    while (i < value.size() && value[i].isSpace())
        ++i;
    if (i < value.size() && value[i] == QLatin1Char('"')) {
        // Ends at the first quote without a backslash before it, or at the end of the text if the
        // closing quote is missing. Whatever follows, such as options, is ignored.
        for (++i; i < value.size() && value[i] != QLatin1Char('"'); ++i) {
            if (value[i] == QLatin1Char('\\') && i + 1 < value.size())
                ++i;
            arg += value[i];
        }
        return arg;
    }
    // Without quotes the argument ends at the first space, so /opt/my app/run gives /opt/my.
    for (; i < value.size() && !value[i].isSpace(); ++i)
        arg += value[i];
    return arg;
}

struct DesktopEntry {
    bool valid = false;
    QString exec;
    bool disabled = false;
};

// Reads the keys of the [Desktop Entry] group that decide whether the entry starts us.
DesktopEntry parseDesktopEntry(const QByteArray &data)
{
    DesktopEntry entry;
    bool inMainGroup = false;
    // Remembers that the group appeared at all, since inMainGroup turns false again at the next
    // group header.
    bool sawMainGroup = false;
    // A byte-order mark may open the file; a U+FEFF anywhere else is part of its line.
    for (const QByteArray &raw : text::skipUtf8Bom(data).toByteArray().split('\n')) {
        const QString line = text::utf8ToString(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            sawMainGroup |= inMainGroup;
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without '=' and lines with nothing before it.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // If Exec is repeated the last one counts, whereas either of the two switches below, once
        // seen, disables the entry for good.
        if (key == QLatin1String("Exec"))
            entry.exec = unescapeValue(value);
        else if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            entry.disabled = true;
        else if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            entry.disabled = true;
    }
    // An entry without the main group, or whose Exec names no program, is invalid; autoRun() then
    // throws instead of answering false.
    entry.valid = sawMainGroup && !firstExecArgument(entry.exec).isEmpty();
    return entry;
}

void writeAtomically(const QString &fileName, const QByteArray &content, const QString &valueName)
{
    // The folder may not exist yet on a fresh account. The result is not looked at here: without
    // the folder the write below fails, and that throws.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    if (!fs::writeFileAtomically(fileName, content))
        throw SessionStoreError(QStringLiteral("Failed to set data for '%1'").arg(valueName));
}

} // namespace

XdgSessionStore::XdgSessionStore(QString configHome)
    : m_configHome(configHome.isEmpty() ? defaultConfigHome() : std::move(configHome))
{
}

QString XdgSessionStore::defaultConfigHome()
{
    const QString fromEnv = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path is passed over in favour of ~/.config, as if the variable were not set.
    if (!fromEnv.isEmpty() && QDir::isAbsolutePath(fromEnv))
        return fromEnv;
    return QDir::homePath() + QStringLiteral("/.config");
}

QString XdgSessionStore::autostartFile() const
{
    return m_configHome + QStringLiteral("/autostart/") + kEntryName + QStringLiteral(".desktop");
}

QString XdgSessionStore::runTimesFile() const
{
    return m_configHome + QLatin1Char('/') + kEntryName + QStringLiteral("/RunTimes");
}

bool XdgSessionStore::autoRun(const QString &exePath)
{
    // An entry we may not read counts as absent, like a Run key that cannot be opened.
    QFile f(autostartFile());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = f.readAll();
    // readAll() may return only part of the data after a read error, so the error is checked
    // before anything is parsed.
    if (f.error() != QFileDevice::NoError)
        return false;
    const DesktopEntry entry = parseDesktopEntry(content);
    if (!entry.valid)
        throw SessionStoreError(QStringLiteral("Invalid data type for '%1'").arg(kEntryName));
    // Checked after validity, so a broken entry throws even if it is also disabled.
    if (entry.disabled)
        return false;
    return firstExecArgument(entry.exec).toUpper() == exePath.toUpper();
}

void XdgSessionStore::setAutoRun(bool on, const QString &exePath)
{
    const QString file = autostartFile();
    if (!on) {
        // Having no file already means off, so switching off twice is no error.
        if (QFile::exists(file) && !QFile::remove(file))
            throw SessionStoreError(QStringLiteral("Failed to set data for '%1'").arg(kEntryName));
        return;
    }
    const QString content = QStringLiteral(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Lumiva桌面壁纸软件\n"
        "Exec=%1\n"
        "Icon=lumiva-wallpaper\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n"
        // The tray icon needs the panel: start after it.
        "X-GNOME-Autostart-Delay=5\n"
        "X-KDE-autostart-after=panel\n"
        "X-LXQt-Need-Tray=true\n").arg(escapeValue(quoteExecArgument(exePath)));
    // Replaces the whole file, so an entry that was disabled, or had been edited by hand, comes
    // out enabled and in this form.
    writeAtomically(file, content.toUtf8(), kEntryName);
}

void XdgSessionStore::removeStaleTemporaries()
{
    fs::removeStaleTemporaries({autostartFile(), runTimesFile()});
}

int XdgSessionStore::runTimes()
{
    // The folder exists from the first read on, like a registry key opened with "create".
    QDir().mkpath(QFileInfo(runTimesFile()).absolutePath());
    QFile f(runTimesFile());
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    // At most 64 bytes are read, and trimmed() drops the newline setRunTimes() adds. Text that is
    // no number, or one too large for int, counts as 0, the same as a file that cannot be opened.
    const int value = f.read(64).trimmed().toInt(&ok);
    return ok ? value : 0;
}

void XdgSessionStore::setRunTimes(int value)
{
    writeAtomically(runTimesFile(), QByteArray::number(value) + '\n', QStringLiteral("RunTimes"));
}
