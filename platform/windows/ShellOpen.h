// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands a folder or an address to the shell (ShellExecuteExW, the default verb) on a thread of
// its own. The shell may first try to reach the program that shows folders by DDE and wait a
// long time for an answer that never comes (Wine's stand-in for Explorer does this); the
// caller's window, and with it the tray menu, must not wait with it.

#include <QString>

// The target as ShellExecute takes it: a path with the system's separators, or a URL. Returns
// at once; false when the thread could not be started.
bool shellOpenDetached(const QString &target);
