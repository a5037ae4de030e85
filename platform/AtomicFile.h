#pragma once
// Replaces a file as a whole: the new content goes to a temporary file in the same folder,
// is flushed to disk and renamed over the old one. A crash, a full disk or a size limit at
// any point leaves either the complete old file or the complete new one.
//
// (QSaveFile is not used: with a file-size limit in force it reports a truncated write
// as success.)

#include <QByteArray>
#include <QString>

namespace fs {

// Returns false, with the old file untouched and no temporary file left, when any step fails;
// errno then tells why.
bool WriteFileAtomically(const QString &fileName, const QByteArray &content);

// Writes all of data at offset, retrying short writes and interrupted calls.
bool WriteAllAt(int fd, const char *data, qint64 size, qint64 offset);

// A temporary file beside a target, renamed over it by Commit(); removed otherwise. Where the
// file system allows it, the file has no name until Commit() links it, just before the rename:
// a process killed while writing leaves nothing behind.
class TTempFile {
public:
    explicit TTempFile(const QString &target);
    ~TTempFile();
    TTempFile(const TTempFile &) = delete;
    TTempFile &operator=(const TTempFile &) = delete;

    bool IsOpen() const { return FFd >= 0; }
    int Fd() const { return FFd; }
    enum class TFlush { Yes, No };
    // Flushes to disk (unless told not to), closes and renames over the target.
    // False on any failure (the target stays).
    bool Commit(TFlush flush = TFlush::Yes);

private:
    bool LinkAnonymous();

    QByteArray FTarget;
    QByteArray FTempName;   // empty while the file has no name
    int FFd = -1;
};

} // namespace fs
