// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/ReloadMessageWindow.h"

namespace {

// Registered once per process; the class outlives its windows.
bool registerWindowClass(WNDPROC proc)
{
    // The static is initialised by the first call, so later calls return the stored result, a
    // failure included, and ignore their proc.
    static const bool registered = [proc] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = ReloadMessageWindow::kClassName;
        return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

} // namespace

ReloadMessageWindow::ReloadMessageWindow(std::function<void()> onReload, std::function<void()> onClose,
                                         QObject *parent)
    : QObject(parent)
    , m_onReload(std::move(onReload))
    , m_onClose(std::move(onClose))
{
    if (!registerWindowClass(&ReloadMessageWindow::windowProc))
        return;
    // Top-level but never shown: FindWindowW does not see message-only windows.
    m_window.reset(::CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"LumivaWallpaper", WS_POPUP,
                                     0, 0, 0, 0, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
    // CreateWindowExW itself sends messages to windowProc before the pointer is stored; until then
    // later() reads zero and does nothing.
    if (m_window)
        ::SetWindowLongPtrW(m_window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

ReloadMessageWindow::~ReloadMessageWindow()
{
    // Members are destroyed after this body, so windowProc can still be called while m_window
    // goes. With zero stored, such a message no longer leads to the half-destroyed object.
    if (m_window)
        ::SetWindowLongPtrW(m_window.get(), GWLP_USERDATA, 0);
}

// The handler is a pointer to member, so one function serves both callbacks and reads the chosen
// one from the object found through the window. An empty callback, as onClose is by default, means
// the message is swallowed without effect.
void ReloadMessageWindow::later(HWND window, std::function<void()> ReloadMessageWindow::*handler)
{
    auto *self = reinterpret_cast<ReloadMessageWindow *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && self->*handler)
        QMetaObject::invokeMethod(self, [self, handler] { (self->*handler)(); }, Qt::QueuedConnection);
}

LRESULT CALLBACK ReloadMessageWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kReloadMessage: // parameters and result mean nothing
        later(window, &ReloadMessageWindow::m_onReload);
        return 0;
    case WM_CLOSE:
        // The window itself stays until the program ends; the default would destroy it now.
        later(window, &ReloadMessageWindow::m_onClose);
        // Zero marks the message as handled, although the callback has only been queued.
        return 0;
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}
