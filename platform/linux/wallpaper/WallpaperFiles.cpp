// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/WallpaperFiles.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Keeps copies of pictures in one folder, marked by this prefix. prepare() writes a copy under a
// new name; the caller then passes it to commit(), which deletes the other copies, or to
// discard(), which deletes just that one. The folder itself is the only record, so kept() can find
// the newest copy after a restart. Changing the prefix would orphan copies already on disk.
const QLatin1String prefix("wallpaper-");

} // namespace

WallpaperFiles::WallpaperFiles(QString folder)
    : m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder))
{
}

QString WallpaperFiles::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/LumivaWallpaper/shown");
}

// Names sort by time: "wallpaper-<ms since 1970, 15 digits>-<n>.<suffix>".
QStringList WallpaperFiles::copies() const
{
    // Returns bare names, not paths, and an empty list when the folder does not exist.
    QDir dir(m_folder);
    return dir.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden, QDir::Name);
}

// Returns the path of the copy, or an empty string on failure, with no partial file meant to stay
// behind.
QString WallpaperFiles::prepare(const QString &source) const
{
    if (!QDir().mkpath(m_folder))
        return {};
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        qCDebug(lcWallpaper) << "cannot read" << source << in.errorString();
        return {};
    }
    QString suffix = QFileInfo(source).suffix().toLower();
    // Only a plain suffix: the name must stay harmless wherever it ends up.
    if (suffix.isEmpty() || suffix.size() > 5
        || !std::all_of(suffix.cbegin(), suffix.cend(), [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; }))
        suffix = QStringLiteral("bmp");
    // The zero padding makes name order equal time order: 1700000000000 becomes 001700000000000.
    const QString stamp = QStringLiteral("%1").arg(QDateTime::currentMSecsSinceEpoch(), 15, 10, QLatin1Char('0'));
    // The counter separates copies made within the same millisecond, as happens with several
    // monitors.
    for (int n = 0; n < 1000; ++n) {
        const QString path = QStringLiteral("%1/%2%3-%4.%5").arg(m_folder, prefix, stamp).arg(n).arg(suffix);
        QFile out(path);
        // NewOnly makes opening fail on an existing file, so a copy the desktop may be showing is
        // not overwritten.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // A taken name is worth another try; other failures, such as a read-only folder, would
            // repeat for each number.
            if (out.exists())
                continue;
            qCDebug(lcWallpaper) << "cannot create" << path << out.errorString();
            return {};
        }
        bool ok = true;
        while (ok && !in.atEnd()) {
            // Reads 1 MiB at a time, so memory use does not grow with the picture. An empty block
            // before the end counts as an error, or the loop would not finish.
            const QByteArray block = in.read(1 << 20);
            ok = !block.isEmpty() && out.write(block) == block.size();
        }
        // Flushing brings out write errors, such as a full disk, that buffering would otherwise
        // hide until the file closes.
        ok = ok && out.flush() && in.error() == QFileDevice::NoError;
        if (!ok) {
            qCDebug(lcWallpaper) << "cannot copy" << source << "to" << path;
            // A partial file left here would be listed by copies(), and kept() could return it as
            // the newest.
            out.remove();
            return {};
        }
        return path;
    }
    return {};
}

// Compares file names only, so the form of the folder path does not matter. An empty list deletes
// every copy.
void WallpaperFiles::commit(const QStringList &shown) const
{
    QStringList keep;
    for (const QString &copy : shown)
        keep << QFileInfo(copy).fileName();
    for (const QString &name : copies())
        if (!keep.contains(name))
            QFile::remove(m_folder + QLatin1Char('/') + name);
}

void WallpaperFiles::discard(const QString &copy) const
{
    // Deletes only what lies directly in the folder, so an original picture elsewhere is left
    // alone.
    if (QFileInfo(copy).absolutePath() == QFileInfo(m_folder).absoluteFilePath())
        QFile::remove(copy);
}

void WallpaperFiles::discard(const QStringList &copies) const
{
    for (const QString &copy : copies)
        discard(copy);
}

QString WallpaperFiles::kept() const
{
    const QStringList names = copies();
    if (names.isEmpty())
        return {};
    return m_folder + QLatin1Char('/') + names.last();
}
