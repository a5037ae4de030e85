// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AtomicFile.h"
#include "platform/TemporaryNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

namespace {

constexpr int kMaxLinks = 40;   // as the kernel follows in one path

QByteArray folderOf(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return slash < 0 ? QByteArrayLiteral(".") : slash == 0 ? QByteArrayLiteral("/") : target.left(slash);
}

// The file a chain of links ends at, whether or not it exists, so that a save goes through
// the links and they stay (a link to a drive not mounted yet is not replaced by a new file).
// Empty, with errno set, for a chain that does not end (ELOOP) or a link that cannot be read.
QByteArray resolvedTarget(const QString &fileName)
{
    QByteArray path = QFile::encodeName(fileName);
    for (int depth = 0; depth <= kMaxLinks; ++depth) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;   // a file, or a name not there (yet): what the save creates
        QByteArray target(qMax<qsizetype>(st.st_size, 255) + 1, Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size()) {
            if (n >= 0)
                errno = EAGAIN;   // the link grew meanwhile
            return {};
        }
        target.truncate(n);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    errno = ELOOP;
    return {};
}

mode_t modeFor(const QByteArray &target)
{
    struct stat st {};
    if (::stat(target.constData(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

constexpr char kTempLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
using fs::temporary::kInfix;
using fs::temporary::kLetterCount;

QByteArray procFdPath(int fd)
{
    return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
}

// An unnamed file in the target's folder (O_TMPFILE); -1 where the file system or the
// kernel has none, or where /proc is missing and the file could not be named later.
int openAnonymous(const QByteArray &target)
{
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) != 0)
        return -1;
    return ::open(folderOf(target).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
#else
    Q_UNUSED(target);
    return -1;
#endif
}

} // namespace

bool writeAllAt(int fd, const char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(size), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ENOSPC;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

TempFile::TempFile(const QString &target)
    : m_target(resolvedTarget(target))
{
    if (m_target.isEmpty())
        return;
    m_fd = openAnonymous(m_target);
    if (m_fd < 0) {
        m_tempName = m_target + ".tmp-XXXXXX";   // mkostemp's letters are kTempLetters
        m_fd = ::mkostemp(m_tempName.data(), O_CLOEXEC);
    }
    if (m_fd >= 0)
        ::fchmod(m_fd, modeFor(m_target));
}

TempFile::~TempFile()
{
    if (m_fd >= 0) {
        const int saved = errno;   // keep the reason of the step that failed
        ::close(m_fd);
        if (!m_tempName.isEmpty())
            ::unlink(m_tempName.constData());
        errno = saved;
    }
}

// Gives the unnamed file a name beside the target, for the rename.
bool TempFile::linkAnonymous()
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        QByteArray name = m_target + QByteArray(kInfix.data(), kInfix.size());
        for (int i = 0; i < kLetterCount; ++i)
            name += kTempLetters[QRandomGenerator::system()->bounded(int(sizeof kTempLetters) - 1)];
        if (::linkat(AT_FDCWD, procFdPath(m_fd).constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            m_tempName = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool TempFile::commit(Flush flush)
{
    if (m_fd < 0)
        return false;
    const bool flushed = flush == Flush::No || ::fsync(m_fd) == 0;
    const bool named = flushed && (!m_tempName.isEmpty() || linkAnonymous());
    const int linkError = errno;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (named && closed && ::rename(m_tempName.constData(), m_target.constData()) == 0)
        return true;
    const int saved = named || !flushed ? errno : linkError;
    if (!m_tempName.isEmpty())
        ::unlink(m_tempName.constData());
    errno = saved;
    return false;
}

namespace temporary {

QLatin1String letters()
{
    return QLatin1String(kTempLetters);
}

bool removeRegularFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    return ::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(name.constData()) == 0;
}

} // namespace temporary

} // namespace fs
