// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/SingleInstance.h"

SingleInstance::SingleInstance(QString name)
    : m_name(std::move(name))
{
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_mutex)
        return Claim::Claimed;
    // Not owned initially: holding a handle is the claim, which works across threads too.
    win::UniqueHandle mutex(::CreateMutexW(nullptr, FALSE, win::wide(m_name)));
    const DWORD error = ::GetLastError();
    if (mutex && error != ERROR_ALREADY_EXISTS) {
        m_mutex = std::move(mutex);
        return Claim::Claimed;
    }
    // A mutex that is there but not ours to open (made by a copy running elevated or as
    // another user of this session) is a running copy too.
    if (mutex || error == ERROR_ACCESS_DENIED)
        return Claim::HeldByAnotherCopy;
    // ERROR_INVALID_HANDLE: an event, semaphore, timer or section has the name.
    m_error = error;
    return Claim::Unavailable;
}
