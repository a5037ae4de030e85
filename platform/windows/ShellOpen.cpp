// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/ShellOpen.h"

#include "platform/windows/WinHandle.h"

#include <objbase.h>
#include <shellapi.h>

#include <system_error>
#include <thread>

namespace {

// The shell's verbs may use COM objects that need a single-threaded apartment.
class ComApartment {
public:
    ComApartment()
        : m_initialized(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
    {
    }
    ~ComApartment()
    {
        if (m_initialized)
            ::CoUninitialize();
    }
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

private:
    bool m_initialized;
};

// What the detached thread runs: the call with an apartment of its own. A failure is the
// shell's to report (it shows its own box), as it was on the tray window's thread.
void shellOpen(const QString &target)
{
    const ComApartment apartment;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // The thread ends right after the call: let the shell finish its work (DDE) before it returns.
    info.fMask = SEE_MASK_NOASYNC;
    info.lpFile = win::wide(target);
    info.nShow = SW_SHOWNORMAL;
    ::ShellExecuteExW(&info);
}

} // namespace

bool shellOpenDetached(const QString &target)
{
    try {
        // Detached: nothing waits for the shell; a thread still waiting when the program
        // ends is ended with it.
        std::thread([target] { shellOpen(target); }).detach();
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}
