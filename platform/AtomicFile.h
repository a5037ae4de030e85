// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replaces a file as a whole: the new content goes to a temporary file in the same folder,
// is flushed to disk and renamed over the old one. A crash, a full disk or a size limit at
// any point leaves either the complete old file or the complete new one.
//
// (QSaveFile is not used: with a file-size limit in force it reports a truncated write
// as success.)
//
// On POSIX systems the file descriptors are the system's own; on Windows they are C runtime
// descriptors over Win32 file handles (errno set from the Win32 error), the file flushed with
// FlushFileBuffers and moved over the target with MoveFileExW.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace fs {

// Returns false, with the old file untouched and no temporary file left, when any step fails;
// errno then tells why. A link is written through: the file it ends at is replaced, whether it
// exists or not, and the link stays; a chain of links that does not end fails (ELOOP).
bool writeFileAtomically(const QString &fileName, const QByteArray &content);

// What a save cut short by a crash or a power loss leaves: the temporary file, named after its
// target plus ".tmp-" and six letters. For the file name of such a temporary the name of its
// target; empty for any other name.
QString temporaryOwner(const QString &name);
// Removes the temporaries left in folder for the files isOwnFile accepts (by name): regular
// files only, never a link or a folder, and no other name. Returns how many went. Only for
// files no other process is saving at the moment.
int removeStaleTemporaries(const QString &folder, const std::function<bool(const QString &name)> &isOwnFile);
// The same beside each of files (the temporaries of exactly these files).
int removeStaleTemporaries(const QStringList &files);

// Writes all of data at offset, retrying short writes and interrupted calls.
bool writeAllAt(int fd, const char *data, qint64 size, qint64 offset);

// A temporary file beside a target, renamed over it by commit(); removed otherwise. Where the
// file system allows it, the file has no name until commit() links it, just before the rename
// (on Windows: it is marked for deletion until then): a process killed while writing leaves
// nothing behind.
class TempFile {
public:
    explicit TempFile(const QString &target);
    ~TempFile();
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    enum class Flush { Yes, No };
    // Flushes to disk (unless told not to), closes and renames over the target.
    // False on any failure (the target stays).
    bool commit(Flush flush = Flush::Yes);

private:
#ifdef Q_OS_WIN
    QString m_target;
    QString m_tempName;
    bool m_deletePending = false;   // the system removes the file when it is closed
#else
    bool linkAnonymous();

    QByteArray m_target;
    QByteArray m_tempName;   // empty while the file has no name
#endif
    int m_fd = -1;
};

} // namespace fs
