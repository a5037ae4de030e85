// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/RegisteredHotkey.h"

#include "platform/windows/VirtualKeyTable.h"

namespace {

// Turns one system-wide key press into the activated() signal. The constructor makes a
// message-only window and stores the object's pointer in it, setKey binds a key to that window,
// and windowProc receives WM_HOTKEY, finds the object through the pointer and queues the signal.
// One key at most is held at a time, tracked by m_registered.
constexpr const wchar_t *kClassName = L"LumivaWallpaperHotkey";

} // namespace

RegisteredHotkey::RegisteredHotkey(QObject *parent)
    : GlobalHotkey(parent)
{
    if (!win::registerWindowClass(kClassName, &RegisteredHotkey::windowProc))
        return;
    m_window.reset(::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     ::GetModuleHandleW(nullptr), nullptr));
    if (m_window)
        ::SetWindowLongPtrW(m_window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

RegisteredHotkey::~RegisteredHotkey()
{
    // The key is given up while the window still exists, because UnregisterHotKey needs its
    // handle. Clearing the pointer next means a message that arrives while the window is being
    // destroyed finds no object.
    release();
    if (m_window)
        ::SetWindowLongPtrW(m_window.get(), GWLP_USERDATA, 0);
}

void RegisteredHotkey::release()
{
    if (m_registered)
        ::UnregisterHotKey(m_window.get(), kHotkeyId);
    m_registered = false;
}

HotkeyResult RegisteredHotkey::setKey(const QString &key)
{
    // The old key goes first, whatever follows: an empty, unknown or taken new key leaves none
    // registered.
    release();
    if (key.trimmed().isEmpty())
        return HotkeyResult::Cleared;
    if (!m_window)
        return HotkeyResult::Unsupported;
    const std::optional<VirtualKey> virtualKey = virtualKeyFor(key);
    if (!virtualKey)
        return HotkeyResult::Invalid;
    if (!::RegisterHotKey(m_window.get(), kHotkeyId, virtualKey->modifiers | MOD_NOREPEAT, virtualKey->vk))
        return ::GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED ? HotkeyResult::Taken : HotkeyResult::Invalid;
    m_registered = true;
    return HotkeyResult::Registered;
}

LRESULT CALLBACK RegisteredHotkey::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_HOTKEY || wParam != kHotkeyId)
        return ::DefWindowProcW(window, message, wParam, lParam);
    // Queued: the handler runs from the event loop, and not at all once the object is gone.
    if (auto *self = reinterpret_cast<RegisteredHotkey *>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
        QMetaObject::invokeMethod(self, [self] { Q_EMIT self->activated(); }, Qt::QueuedConnection);
    return 0;
}
