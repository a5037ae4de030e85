#include "platform/AtomicFile.h"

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
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

QByteArray folderOf(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return slash < 0 ? QByteArrayLiteral(".") : slash == 0 ? QByteArrayLiteral("/") : target.left(slash);
}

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
{
    FFd = openAnonymous(FTarget);
    if (FFd < 0) {
        FTempName = FTarget + ".tmp-XXXXXX";
        FFd = ::mkostemp(FTempName.data(), O_CLOEXEC);
    }
    if (FFd >= 0)
        ::fchmod(FFd, modeFor(FTarget));
}

TTempFile::~TTempFile()
{
    if (FFd >= 0) {
        const int saved = errno;   // keep the reason of the step that failed
        ::close(FFd);
        if (!FTempName.isEmpty())
            ::unlink(FTempName.constData());
        errno = saved;
    }
}

// Gives the unnamed file a name beside the target, for the rename.
bool TTempFile::LinkAnonymous()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 16; ++attempt) {
        QByteArray name = FTarget + ".tmp-";
        for (int i = 0; i < 6; ++i)
            name += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)];
        if (::linkat(AT_FDCWD, procFdPath(FFd).constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            FTempName = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool TTempFile::Commit(TFlush flush)
{
    if (FFd < 0)
        return false;
    const bool flushed = flush == TFlush::No || ::fsync(FFd) == 0;
    const bool named = flushed && (!FTempName.isEmpty() || LinkAnonymous());
    const int linkError = errno;
    const bool closed = ::close(FFd) == 0;
    FFd = -1;
    if (named && closed && ::rename(FTempName.constData(), FTarget.constData()) == 0)
        return true;
    const int saved = named || !flushed ? errno : linkError;
    if (!FTempName.isEmpty())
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
