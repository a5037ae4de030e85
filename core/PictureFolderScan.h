// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Collects the pictures in folders and their subfolders, for adding a whole folder to the
// picture list. Made to run on a worker thread: it can be stopped from another thread and
// tells how far it has got.

#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class PictureFolderScan {
public:
    struct Progress {
        qint64 folders = 0;    // folders read
        qint64 pictures = 0;   // pictures found, not counting those skipped
    };
    // Called on the scanning thread after each folder, and every few thousand entries of a
    // large one.
    using ProgressReport = std::function<void(const Progress &)>;

    // listed: the entries the list holds already; they are not found again. pathCase: how
    // the file system compares names (Windows: without regard to case).
    explicit PictureFolderScan(const QStringList &listed = {},
                               Qt::CaseSensitivity pathCase = Qt::CaseSensitive);

    // The scan stops soon after *cancel turns true (read on every entry).
    void setCancelFlag(const std::atomic<bool> *cancel) { m_cancel = cancel; }
    void setProgressReport(ProgressReport report) { m_report = std::move(report); }

    // Walks the paths in their order: a folder gives the pictures (hasPictureSuffix) in it
    // and in its subfolders, depth first, each folder's files and subfolders together in
    // natural name order; a file is taken when its name is a picture's. Hidden entries are
    // left out. Symbolic links are followed, but no folder is read twice, so a link back up
    // the tree ends there. A folder that cannot be read gives nothing. Entries listed or
    // found before are skipped. The paths come absolute, in the system's own form
    // (backslashes on Windows). When cancelled, what was found up to then.
    QStringList scan(const QStringList &paths);

    bool wasCancelled() const { return m_cancelled; }
    const Progress &progress() const { return m_progress; }

private:
    struct Entry {
        QString name;
        bool folder = false;
    };
    struct Level {
        QString folder;   // with a trailing '/'
        QList<Entry> entries;
        qsizetype next = 0;
    };

    QString key(const QString &path) const;
    bool stopping();
    void walk(const QString &root, QStringList &found);
    void enter(const QString &folder, QList<Level> &stack);
    QList<Entry> readFolder(const QString &folder);
    void take(const QString &path, QStringList &found);
    void report();

    Qt::CaseSensitivity m_pathCase;
    QSet<QString> m_seen;            // keys of the entries listed and found
    QSet<QString> m_visitedFolders;  // keys of the canonical paths of the folders entered
    const std::atomic<bool> *m_cancel = nullptr;
    ProgressReport m_report;
    Progress m_progress;
    bool m_cancelled = false;
};
