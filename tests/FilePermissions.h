#pragma once
// Files the user may not read. The tests run as root, whom permission bits do not stop:
// while a TPermissionBitsHold lives, the calling thread works without the capabilities that
// override them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so a file of mode 0200 fails to
// open for reading exactly as it does for an ordinary user. For other users it changes
// nothing. Only the calling thread is affected (capset acts per thread), and the
// capabilities stay in the permitted set, so the destructor can take them up again.

#include <QFile>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class TPermissionBitsHold {
public:
    TPermissionBitsHold()
    {
        if (::syscall(SYS_capget, &FHeader, FSaved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {FSaved[0], FSaved[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        FChanged = ::syscall(SYS_capset, &FHeader, reduced) == 0;
    }
    ~TPermissionBitsHold()
    {
        if (FChanged)
            ::syscall(SYS_capset, &FHeader, FSaved);
    }
    TPermissionBitsHold(const TPermissionBitsHold &) = delete;
    TPermissionBitsHold &operator=(const TPermissionBitsHold &) = delete;

private:
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FSaved[2]{};
    bool FChanged = false;
};

// Takes the read permission away (the owner may still write); true when the file, seen
// under a TPermissionBitsHold, now really cannot be opened for reading.
inline bool MakeUnreadable(const QString &file)
{
    if (!QFile::setPermissions(file, QFileDevice::WriteOwner))
        return false;
    const TPermissionBitsHold hold;
    QFile f(file);
    return !f.open(QIODevice::ReadOnly);
}
