// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/ControlWindowClient.h"

#include "platform/windows/ControlMessageWindow.h"
#include "platform/windows/WinHandle.h"

namespace {

// Differs from ControlMessageWindow::kClassName, the class that sendWord searches for.
constexpr const wchar_t *kReplyClassName = L"LumivaWallpaperReply";

QString noCopyText()
{
    return QStringLiteral("本会话中没有正在运行的 Lumiva桌面壁纸软件。");
}

// The message-only window the running copy sends a failure's text to.
class ReplyWindow {
public:
    // If a step fails, handle() stays null and text() empty; sendWord still sends the command and
    // falls back to a general failure message.
    ReplyWindow()
    {
        if (!registerClass())
            return;
        m_window.reset(::CreateWindowExW(0, kReplyClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         ::GetModuleHandleW(nullptr), nullptr));
        // The window procedure gets the address of m_text, not of the object, so the object must
        // stay where it is while the window exists.
        if (m_window)
            ::SetWindowLongPtrW(m_window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_text));
    }
    HWND handle() const { return m_window.get(); }
    const QString &text() const { return m_text; }

private:
    static bool registerClass()
    {
        // Registered once per process, on first use; a class that already exists counts as
        // success.
        static const bool registered = [] {
            WNDCLASSEXW wc = {};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = &ReplyWindow::windowProc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.lpszClassName = kReplyClassName;
            return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        }();
        return registered;
    }
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != WM_COPYDATA)
            return ::DefWindowProcW(window, message, wParam, lParam);
        // Still null for messages that arrive during creation, before the constructor has stored
        // the pointer.
        auto *text = reinterpret_cast<QString *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        const auto *data = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
        if (!text || !data || data->dwData != ControlMessageWindow::kFailureTag || !data->lpData)
            return FALSE;
        *text = win::fromWide(static_cast<const wchar_t *>(data->lpData),
                              static_cast<qsizetype>(data->cbData / sizeof(wchar_t)));
        return TRUE;
    }

    // Declared before m_window so that it is destroyed after it: the window never outlives the
    // text it writes to.
    QString m_text;
    win::UniqueHwnd m_window;
};

} // namespace

ControlWindowClient::ControlWindowClient(unsigned timeoutMs)
    : m_timeoutMs(timeoutMs)
{
}

RemoteReply ControlWindowClient::send(RemoteCommand command) const
{
    return sendWord(QString::fromLatin1(remoteMethodName(command)));
}

// Blocks until the running copy answers or the time is up. A failure's text arrives in the middle
// of that call, through ReplyWindow's procedure, so it is complete before the answer is examined.
RemoteReply ControlWindowClient::sendWord(const QString &word) const
{
    const HWND target = ::FindWindowW(ControlMessageWindow::kClassName, nullptr);
    if (!target)
        return {RemoteStatus::NoCopy, noCopyText()};
    const ReplyWindow reply;
    COPYDATASTRUCT data = {};
    data.dwData = ControlMessageWindow::kCommandTag;
    data.cbData = static_cast<DWORD>(word.size() * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t *>(win::wide(word));
    DWORD_PTR answer = 0;
    // SMTO_NORMAL lets this thread handle messages sent to it while it waits, which the failure
    // text depends on; SMTO_BLOCK would hold that text back. A copy that hangs or takes too long
    // is reported as NoCopy, though the command may still run there later.
    if (!::SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(reply.handle()),
                               reinterpret_cast<LPARAM>(&data), SMTO_NORMAL | SMTO_ABORTIFHUNG, m_timeoutMs, &answer))
        return {RemoteStatus::NoCopy, QStringLiteral("正在运行的 Lumiva桌面壁纸软件 没有及时回答。")};
    switch (answer) {
    case ControlMessageWindow::Done:
        return {};
    case ControlMessageWindow::Failed:
        // The text can be missing, for instance when the reply window could not be created.
        return {RemoteStatus::Failed, reply.text().isEmpty() ? QStringLiteral("命令失败。") : reply.text()};
    case ControlMessageWindow::Refused:
        return {RemoteStatus::Failed, QStringLiteral("正在运行的 Lumiva桌面壁纸软件 拒绝了命令：它属于另一个用户。")};
    case ControlMessageWindow::UnknownCommand:
        return {RemoteStatus::Failed, QStringLiteral("正在运行的 Lumiva桌面壁纸软件 不认识命令“%1”。").arg(word)};
    // Covers NotTaken, the answer of a copy whose takeCommands has not been called, and any value
    // not listed above.
    default:
        return {RemoteStatus::Failed, QStringLiteral("正在运行的 Lumiva桌面壁纸软件 不接受命令（版本较旧？）。")};
    }
}
