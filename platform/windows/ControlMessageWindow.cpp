// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/ControlMessageWindow.h"

namespace {

// A command's word is short; anything longer is no command.
constexpr DWORD kMostCommandBytes = 64 * sizeof(wchar_t);
// Bounds how long a failed command can hold up this window's thread while it delivers the text to
// the sender.
constexpr UINT kFailureSendTimeoutMs = 5000;

} // namespace

ControlMessageWindow::ControlMessageWindow(std::function<void()> onReload, std::function<void()> onClose,
                                         QObject *parent)
    : QObject(parent)
    , m_onReload(std::move(onReload))
    , m_onClose(std::move(onClose))
{
    // On failure m_window stays null and handle() tells the caller; no message then ever arrives.
    if (!win::registerWindowClass(ControlMessageWindow::kClassName, &ControlMessageWindow::windowProc))
        return;
    // Top-level but never shown: FindWindowW does not see message-only windows.
    m_window.reset(::CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"LumivaWallpaper", WS_POPUP,
                                     0, 0, 0, 0, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
    if (m_window)
        ::SetWindowLongPtrW(m_window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

ControlMessageWindow::~ControlMessageWindow()
{
    // Runs before the members are destroyed, so messages sent while the window goes down find no
    // object and are ignored.
    if (m_window)
        ::SetWindowLongPtrW(m_window.get(), GWLP_USERDATA, 0);
}

void ControlMessageWindow::later(HWND window, std::function<void()> ControlMessageWindow::*handler)
{
    auto *self = reinterpret_cast<ControlMessageWindow *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // An empty handler queues nothing: without an onClose, WM_CLOSE is swallowed.
    if (self && self->*handler)
        QMetaObject::invokeMethod(self, [self, handler] { (self->*handler)(); }, Qt::QueuedConnection);
}

void ControlMessageWindow::takeCommands(CommandHandler onCommand, SameUserCheck senders)
{
    // Until this is called m_onCommand is empty and answerCommand returns NotTaken.
    m_onCommand = std::move(onCommand);
    m_senders = std::move(senders);
}

LRESULT ControlMessageWindow::answerCommand(HWND window, HWND sender, const COPYDATASTRUCT *data)
{
    auto *self = reinterpret_cast<ControlMessageWindow *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || !self->m_onCommand)
        return NotTaken;
    // The sender is checked before the payload is looked at, so a refused one does not learn
    // whether its word was known.
    if (!self->m_senders.allows(sender))
        return Refused;
    // The length is in bytes and has no terminator: "Next" is 8 bytes, 4 UTF-16 units. An odd
    // count cannot be whole units.
    if (!data->lpData || data->cbData > kMostCommandBytes || data->cbData % sizeof(wchar_t))
        return UnknownCommand;
    const QString word = win::fromWide(static_cast<const wchar_t *>(data->lpData),
                                       static_cast<qsizetype>(data->cbData / sizeof(wchar_t)));
    const std::optional<RemoteCommand> command = remoteCommandForMethod(word);
    if (!command)
        return UnknownCommand;
    // Called directly, unlike the handlers that later() queues, because the sender needs the
    // outcome as its answer.
    const QString failure = self->m_onCommand(*command);
    if (failure.isEmpty())
        return Done;
    // The sender waits in SendMessage, which takes this while it waits.
    COPYDATASTRUCT reply = {};
    // The text has to go out before this function returns: returning Failed ends the sender's
    // wait, and it then reads whatever text has arrived. Whether the delivery worked is not looked
    // at, so a sender without a usable window still gets Failed.
    reply.dwData = kFailureTag;
    reply.cbData = static_cast<DWORD>(failure.size() * sizeof(wchar_t));
    reply.lpData = const_cast<wchar_t *>(win::wide(failure));
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(sender, WM_COPYDATA, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&reply),
                          SMTO_NORMAL | SMTO_ABORTIFHUNG, kFailureSendTimeoutMs, &ignored);
    return Failed;
}

LRESULT CALLBACK ControlMessageWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kReloadMessage: // parameters and result mean nothing
        later(window, &ControlMessageWindow::m_onReload);
        return 0;
    case WM_COPYDATA: {
        const auto *data = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
        // Zero is also what DefWindowProcW gives for an unhandled WM_COPYDATA, so a foreign tag
        // looks the same as a window that takes no commands.
        if (!data || data->dwData != kCommandTag)
            return NotTaken;
        return answerCommand(window, reinterpret_cast<HWND>(wParam), data);
    }
    case WM_CLOSE:
        // The window itself stays until the program ends; the default would destroy it now.
        later(window, &ControlMessageWindow::m_onClose);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}
