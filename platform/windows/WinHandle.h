// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Owning wrappers for the Win32 handles and COM objects the platform layer uses, and the
// one conversion every wide call needs (QString is UTF-16, as wchar_t is on Windows).

#include <QString>

#include <windows.h>
#include <objbase.h>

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

// Registers the program's window class name with proc once per process (a second call finds it
// there); the class outlives its windows. False when it cannot be had.
inline bool registerWindowClass(const wchar_t *name, WNDPROC proc)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

struct ComReleaser {
    void operator()(IUnknown *object) const { object->Release(); }
};
// A COM interface pointer, released once.
template <typename Interface>
using UniqueCom = std::unique_ptr<Interface, ComReleaser>;

struct CoTaskMemFreer {
    void operator()(void *memory) const { ::CoTaskMemFree(memory); }
};
// A string a COM method allocated for its caller.
using UniqueCoString = std::unique_ptr<wchar_t, CoTaskMemFreer>;

// COM on the calling thread for the object's lifetime. A thread that already has an
// apartment (Qt's GUI thread initialises OLE) keeps it; the count is balanced either way.
class ComApartment {
public:
    ComApartment() : m_result(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment()
    {
        if (SUCCEEDED(m_result))
            ::CoUninitialize();
    }
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

    // A thread in the multithreaded apartment refuses the single-threaded one
    // (RPC_E_CHANGED_MODE), yet COM works there as well.
    bool usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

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
