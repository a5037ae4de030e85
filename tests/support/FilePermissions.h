// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// files the user may not read. The tests run as root, whom permission bits do not stop:
// while a permissionBitsHold lives, the calling thread works without the capabilities that
// override them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so a file of mode 0200 fails to
// open for reading exactly as it does for an ordinary user. For other users it changes
// nothing. Only the calling thread is affected (capset acts per thread), and the
// capabilities stay in the permitted set, so the destructor can take them up again.

#include <QFile>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class permissionBitsHold {
public:
    permissionBitsHold()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        m_changed = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~permissionBitsHold()
    {
        if (m_changed)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    permissionBitsHold(const permissionBitsHold &) = delete;
    permissionBitsHold &operator=(const permissionBitsHold &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_changed = false;
};

// Takes the read permission away (the owner may still write); true when the file, seen
// under a permissionBitsHold, now really cannot be opened for reading.
inline bool makeUnreadable(const QString &file)
{
    if (!QFile::setPermissions(file, QFileDevice::WriteOwner))
        return false;
    const permissionBitsHold hold;
    QFile f(file);
    return !f.open(QIODevice::ReadOnly);
}
