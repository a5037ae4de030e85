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

#include "platform/windows/WinHandle.h"

#include <QObject>

#include <functional>

class ReloadMessageWindow : public QObject {
    Q_OBJECT

public:
    static constexpr UINT kReloadMessage = WM_USER + 1;
    static constexpr const wchar_t *kClassName = L"LumivaWallpaper";

    // Creates the window on the calling thread, whose event loop then carries the reloads.
    explicit ReloadMessageWindow(std::function<void()> onReload, std::function<void()> onClose = {},
                                 QObject *parent = nullptr);
    ~ReloadMessageWindow() override;

    // Null when the window could not be created.
    HWND handle() const { return m_window.get(); }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Queued to this object: runs after the sender has its answer, and not at all once the
    // object is gone.
    static void later(HWND window, std::function<void()> ReloadMessageWindow::*handler);

    std::function<void()> m_onReload;
    std::function<void()> m_onClose;
    win::UniqueHwnd m_window;
};
