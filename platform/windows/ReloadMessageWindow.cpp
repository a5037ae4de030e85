#include "platform/windows/ReloadMessageWindow.h"

namespace {

// Registered once per process; the class outlives its windows.
bool registerWindowClass(WNDPROC proc)
{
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

ReloadMessageWindow::ReloadMessageWindow(std::function<void()> onReload, QObject *parent)
    : QObject(parent)
    , m_onReload(std::move(onReload))
{
    if (!registerWindowClass(&ReloadMessageWindow::windowProc))
        return;
    // Top-level but never shown: FindWindowW does not see message-only windows.
    m_window.reset(::CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"LumivaWallpaper", WS_POPUP,
                                     0, 0, 0, 0, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
    if (m_window)
        ::SetWindowLongPtrW(m_window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

ReloadMessageWindow::~ReloadMessageWindow()
{
    if (m_window)
        ::SetWindowLongPtrW(m_window.get(), GWLP_USERDATA, 0);
}

LRESULT CALLBACK ReloadMessageWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kReloadMessage) {
        auto *self = reinterpret_cast<ReloadMessageWindow *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        // Queued to this object: runs after the sender has its answer, and not at all once
        // the object is gone. Parameters and result mean nothing.
        if (self && self->m_onReload)
            QMetaObject::invokeMethod(self, [self] { self->m_onReload(); }, Qt::QueuedConnection);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}
