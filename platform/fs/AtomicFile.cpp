/*
 * Replaces a file whole: the content goes to a temporary beside the target, which then takes the
 * target's name by rename, so a reader finds the old content or the new. WriteFileAtomically
 * creates, writes and commits in that order, and the first failure skips the rest. FFd decides who
 * cleans up: while it is open the destructor removes the temporary; once Commit has closed it, a
 * failed Commit does.
 */
#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

namespace {

// A link is followed, so the file it points at is replaced and the link stays.
QByteArray resolvedTarget(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        return QFile::encodeName(info.canonicalFilePath());
    return QFile::encodeName(fileName);
}

mode_t modeFor(const QByteArray &target)
{
    struct stat st {};
    if (::stat(target.constData(), &st) == 0)
        return st.st_mode & 07777;
    // umask can be read only by setting it, hence the second call to put it back. A mask of 022
    // gives a new file 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool WriteAllAt(int fd, const char *data, qint64 size, qint64 offset)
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

TTempFile::TTempFile(const QString &target)
    : FTarget(resolvedTarget(target))
    , FTempName(FTarget + ".tmp-XXXXXX")
{
    FFd = ::mkostemp(FTempName.data(), O_CLOEXEC);
    // mkostemp creates the file for its owner alone, so it is given the target's mode before the
    // rename.
    if (FFd >= 0)
        ::fchmod(FFd, modeFor(FTarget));
}

TTempFile::~TTempFile()
{
    if (FFd >= 0) {
        const int saved = errno;   // keep the reason of the step that failed
        ::close(FFd);
        ::unlink(FTempName.constData());
        errno = saved;
    }
}

bool TTempFile::Commit(TFlush flush)
{
    if (FFd < 0)
        return false;
    const bool flushed = flush == TFlush::No || ::fsync(FFd) == 0;
    const bool closed = ::close(FFd) == 0;
    // From here on the destructor must leave the descriptor alone, even when close reported an
    // error.
    FFd = -1;
    if (flushed && closed && ::rename(FTempName.constData(), FTarget.constData()) == 0)
        return true;
    const int saved = errno;
    ::unlink(FTempName.constData());
    errno = saved;
    return false;
}

bool WriteFileAtomically(const QString &fileName, const QByteArray &content)
{
    TTempFile temp(fileName);
    return temp.IsOpen() && WriteAllAt(temp.Fd(), content.constData(), content.size(), 0) && temp.Commit();
}

} // namespace fs
