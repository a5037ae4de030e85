// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PictureFolderScan.h"

#include "base/FolderPath.h"
#include "core/NaturalOrder.h"
#include "core/PictureFormat.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace {

// A large folder reports this often while it is read, so the count keeps moving.
constexpr qsizetype kReportEveryEntries = 4096;

} // namespace

PictureFolderScan::PictureFolderScan(const QStringList &listed, Qt::CaseSensitivity pathCase)
    : m_pathCase(pathCase)
{
    m_seen.reserve(listed.size());
    for (const QString &path : listed)
        m_seen.insert(key(path));
}

// One spelling per file: '/' separators, no "." or "..", and folded case where the file
// system ignores it. Links are not resolved: the same file under two names is listed twice.
QString PictureFolderScan::key(const QString &path) const
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    return m_pathCase == Qt::CaseInsensitive ? clean.toCaseFolded() : clean;
}

bool PictureFolderScan::stopping()
{
    if (!m_cancelled && m_cancel && m_cancel->load(std::memory_order_relaxed))
        m_cancelled = true;
    return m_cancelled;
}

QStringList PictureFolderScan::scan(const QStringList &paths)
{
    QStringList found;
    for (const QString &path : paths) {
        if (stopping())
            break;
        const QFileInfo info(path);
        if (info.isDir())
            walk(QDir::cleanPath(info.absoluteFilePath()), found);
        else if (info.exists() && hasPictureSuffix(info.fileName()))
            take(QDir::cleanPath(info.absoluteFilePath()), found);
    }
    report();
    return found;
}

// Depth first with a stack of its own: a deep tree costs heap, not the thread's stack.
void PictureFolderScan::walk(const QString &root, QStringList &found)
{
    QList<Level> stack;
    enter(root, stack);
    while (!stack.isEmpty() && !stopping()) {
        Level &level = stack.last();
        if (level.next == level.entries.size()) {
            stack.removeLast();
            continue;
        }
        const Entry &entry = level.entries[level.next++];
        const QString path = level.folder + entry.name;
        if (entry.folder)
            enter(path, stack);   // may move the stack: level is not used after it
        else
            take(path, found);
    }
}

void PictureFolderScan::enter(const QString &folder, QList<Level> &stack)
{
    // A folder is known by where it really is: a link to it, or back up to a folder being
    // walked, leads nowhere new.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        return;
    const QString canonicalKey = key(canonical);
    if (m_visitedFolders.contains(canonicalKey))
        return;
    m_visitedFolders.insert(canonicalKey);
    QList<Entry> entries = readFolder(folder);
    ++m_progress.folders;
    report();
    stack.append({withTrailingSlash(folder), std::move(entries), 0});
}

QList<PictureFolderScan::Entry> PictureFolderScan::readFolder(const QString &folder)
{
    QList<Entry> entries;
    // Without QDir::Hidden and QDir::System: no dot files (thumbnail caches), no broken links.
    QDirIterator it(folder, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    qsizetype read = 0;
    while (it.hasNext()) {
        if (stopping())
            return {};
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isDir())
            entries.append({info.fileName(), true});
        else if (hasPictureSuffix(info.fileName()))
            entries.append({info.fileName(), false});
        if (++read % kReportEveryEntries == 0)
            report();
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return naturalLess(a.name, b.name); });
    return entries;
}

void PictureFolderScan::take(const QString &path, QStringList &found)
{
    const QString native = QDir::toNativeSeparators(path);
    const qsizetype before = m_seen.size();
    m_seen.insert(key(native));
    if (m_seen.size() == before)
        return;
    found.append(native);
    ++m_progress.pictures;
}

void PictureFolderScan::report()
{
    if (m_report)
        m_report(m_progress);
}
