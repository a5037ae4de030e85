#include "platform/windows/SingleInstance.h"

SingleInstance::SingleInstance(QString name)
    : m_name(std::move(name))
{
}

bool SingleInstance::claim()
{
    if (m_mutex)
        return true;
    // Not owned initially: holding a handle is the claim, which works across threads too.
    win::UniqueHandle mutex(::CreateMutexW(nullptr, FALSE, win::wide(m_name)));
    if (!mutex || ::GetLastError() == ERROR_ALREADY_EXISTS)
        return false;
    m_mutex = std::move(mutex);
    return true;
}
