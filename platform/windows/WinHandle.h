// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Owning wrappers for the Win32 handles the platform layer uses, and the one conversion
// every wide call needs (QString is UTF-16, as wchar_t is on Windows).

#include <QString>

#include <windows.h>

#include <memory>
#include <type_traits>

namespace win {

struct HandleCloser {
    void operator()(HANDLE h) const
    {
        if (h && h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    }
};
// A kernel object handle (file, mutex, process). CreateFileW's INVALID_HANDLE_VALUE is
// stored as null by adoptFile().
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

inline UniqueHandle adoptFile(HANDLE h)
{
    return UniqueHandle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

struct KeyCloser {
    void operator()(HKEY key) const { ::RegCloseKey(key); }
};
using UniqueHKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

struct WindowDestroyer {
    void operator()(HWND window) const { ::DestroyWindow(window); }
};
using UniqueHwnd = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide calls take UTF-16");

// The string as the wide calls take it; valid while s lives unchanged.
inline const wchar_t *wide(const QString &s)
{
    return reinterpret_cast<const wchar_t *>(s.utf16());
}

inline QString fromWide(const wchar_t *s, qsizetype length = -1)
{
    return QString::fromWCharArray(s, length);
}

} // namespace win
