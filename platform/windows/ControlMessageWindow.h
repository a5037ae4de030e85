// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's window for other programs: a hidden top-level window of the window class
// "LumivaWallpaper" (title "LumivaWallpaper") that answers WM_USER + 1 (0x0401) with a reload
// of the picture list. A tool that edits the list finds it with
// FindWindowW(L"LumivaWallpaper", nullptr) and posts or sends it the message.
//
// The reload runs later, from the event loop: a tool that sends the message gets its answer at
// once and never waits on whatever the reload shows (an error box, say).
//
// WM_CLOSE asks the program to end the way "退出程序" does: that is how an installer or an
// uninstaller ends a running copy before it replaces or removes its files.
//
// WM_COPYDATA with dwData kCommandTag carries a command of the command line (its D-Bus method
// name in UTF-16: "Next", "Pause", ...), wParam a window of the sender's. It runs while the
// sender waits and the result is an Answer; a failure's text goes first to the sender's window
// as WM_COPYDATA with dwData kFailureTag. Only a process of the same user may ask: another
// user's is refused.

#include "base/RemoteCommand.h"
#include "platform/windows/SameUserCheck.h"
#include "platform/windows/WinHandle.h"

#include <QObject>

#include <functional>

class ControlMessageWindow : public QObject {
    Q_OBJECT

public:
    static constexpr UINT kReloadMessage = WM_USER + 1;
    static constexpr const wchar_t *kClassName = L"LumivaWallpaper";
    static constexpr ULONG_PTR kCommandTag = 0x4C57434D;   // "LWCM"
    static constexpr ULONG_PTR kFailureTag = 0x4C574645;   // "LWFE"
    // What SendMessage returns for a command; 0 is what a window that takes none returns.
    enum Answer : LRESULT { NotTaken = 0, Done = 1, Failed = 2, Refused = 3, UnknownCommand = 4 };
    // Answers a command: empty when done, else why not.
    using CommandHandler = std::function<QString(RemoteCommand)>;

    // Creates the window on the calling thread, whose event loop then carries the reloads.
    explicit ControlMessageWindow(std::function<void()> onReload, std::function<void()> onClose = {},
                                 QObject *parent = nullptr);
    ~ControlMessageWindow() override;

    // Null when the window could not be created.
    HWND handle() const { return m_window.get(); }

    // Takes commands from then on, from senders that check allows.
    void takeCommands(CommandHandler onCommand, SameUserCheck senders = SameUserCheck());

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Queued to this object: runs after the sender has its answer, and not at all once the
    // object is gone.
    static void later(HWND window, std::function<void()> ControlMessageWindow::*handler);
    static LRESULT answerCommand(HWND window, HWND sender, const COPYDATASTRUCT *data);

    std::function<void()> m_onReload;
    std::function<void()> m_onClose;
    CommandHandler m_onCommand;
    SameUserCheck m_senders;
    win::UniqueHwnd m_window;
};
