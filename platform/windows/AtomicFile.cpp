// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AtomicFile.h"
#include "platform/TemporaryNames.h"

#include "platform/windows/WinHandle.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <io.h>

namespace fs {

namespace {

// The callers report errno; the Win32 errors a file write meets, in its terms.
void setErrnoFromLastError()
{
    switch (::GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        errno = ENOENT;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        errno = EACCES;
        break;
    case ERROR_WRITE_PROTECT:
        errno = EROFS;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        errno = EEXIST;
        break;
    case ERROR_FILENAME_EXCED_RANGE:
        errno = ENAMETOOLONG;
        break;
    case ERROR_INVALID_HANDLE:
        errno = EBADF;
        break;
    case ERROR_CANT_RESOLVE_FILENAME:
        errno = ELOOP;
        break;
    default:
        errno = EIO;
    }
}

constexpr int kMaxLinks = 40;

// The file a chain of links ends at, whether or not it exists, so that a save goes through
// the links and they stay (a link to a drive not attached yet is not replaced by a new file).
// Empty, with the last error set, for a chain that does not end.
QString resolvedTarget(const QString &fileName)
{
    QFileInfo info(fileName);
    for (int depth = 0; depth <= kMaxLinks; ++depth) {
        if (!info.isSymbolicLink())
            return QDir::toNativeSeparators(info.absoluteFilePath());
        const QString target = info.symLinkTarget();   // absolute, also for a target not there
        if (target.isEmpty())
            break;
        info.setFile(target);
    }
    ::SetLastError(ERROR_CANT_RESOLVE_FILENAME);
    return {};
}

constexpr char kTempLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
using fs::temporary::kInfix;
using fs::temporary::kLetterCount;

// Windows refuses to move a file over a read-only one; Wine renames over it all the same.
// Asking first keeps the user's read-only file on both (with the error Windows gives).
bool isReadOnly(const QString &file)
{
    const DWORD attributes = ::GetFileAttributesW(win::wide(file));
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    ::SetLastError(ERROR_ACCESS_DENIED);
    return true;
}

HANDLE osHandle(int fd)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

bool setDeletePending(HANDLE file, bool pending)
{
    FILE_DISPOSITION_INFO info = {};
    info.DeleteFile = pending;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof info) != FALSE;
}

// A new file of a free name; the handle may delete it, so that it can be marked for deletion.
win::UniqueHandle createTemporary(const QString &target, QString &name)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = target + kInfix;
        for (int i = 0; i < kLetterCount; ++i)
            name += QLatin1Char(kTempLetters[QRandomGenerator::system()->bounded(int(sizeof kTempLetters) - 1)]);
        win::UniqueHandle file = win::adoptFile(::CreateFileW(
            win::wide(name), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return nullptr;
}

} // namespace

bool writeAllAt(int fd, const char *data, qint64 size, qint64 offset)
{
    const HANDLE file = osHandle(fd);
    if (file == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    while (size > 0) {
        OVERLAPPED at = {};
        at.Offset = DWORD(quint64(offset) & 0xFFFFFFFFu);
        at.OffsetHigh = DWORD(quint64(offset) >> 32);
        const DWORD chunk = DWORD(qMin<qint64>(size, 1 << 30));
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, &at)) {
            setErrnoFromLastError();
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= written;
        offset += written;
    }
    return true;
}

TempFile::TempFile(const QString &target)
    : m_target(resolvedTarget(target))
{
    if (m_target.isEmpty()) {
        setErrnoFromLastError();
        return;
    }
    win::UniqueHandle file = createTemporary(m_target, m_tempName);
    if (!file) {
        setErrnoFromLastError();
        return;
    }
    // Until commit() the system deletes the file with its last handle, also when the process
    // is killed. A file system that cannot do that gets the file removed by the destructor.
    m_deletePending = setDeletePending(file.get(), true);
    m_fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_BINARY | _O_WRONLY);
    if (m_fd < 0) {
        const int saved = errno;
        file.reset();
        if (!m_deletePending)
            ::DeleteFileW(win::wide(m_tempName));
        errno = saved;
        return;
    }
    file.release();   // the descriptor owns it now
}

TempFile::~TempFile()
{
    if (m_fd < 0)
        return;
    const int saved = errno;   // keep the reason of the step that failed
    const DWORD savedError = ::GetLastError();
    ::_close(m_fd);
    if (!m_deletePending)
        ::DeleteFileW(win::wide(m_tempName));
    errno = saved;
    ::SetLastError(savedError);
}

bool TempFile::commit(Flush flush)
{
    if (m_fd < 0)
        return false;
    const HANDLE file = osHandle(m_fd);
    bool ok = flush == Flush::No || ::FlushFileBuffers(file);
    if (ok && m_deletePending) {
        ok = setDeletePending(file, false);
        m_deletePending = !ok;
    }
    if (!ok)
        setErrnoFromLastError();
    const int saved = errno;
    const bool closed = ::_close(m_fd) == 0;
    m_fd = -1;
    errno = saved;
    if (ok && closed && !isReadOnly(m_target)
        && ::MoveFileExW(win::wide(m_tempName), win::wide(m_target),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (ok && closed)
        setErrnoFromLastError();
    const int reason = errno;
    if (!m_deletePending)
        ::DeleteFileW(win::wide(m_tempName));
    errno = reason;
    return false;
}

namespace temporary {

QLatin1String letters()
{
    return QLatin1String(kTempLetters);
}

bool removeRegularFile(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    const DWORD attributes = ::GetFileAttributesW(win::wide(native));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return false;
    return ::DeleteFileW(win::wide(native)) != 0;
}

} // namespace temporary

} // namespace fs
