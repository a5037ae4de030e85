// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text for whoever started this GUI-subsystem program: the file or pipe its output is
// redirected to (as UTF-8), else the console of the process that started it (cmd.exe,
// PowerShell), attached to for the purpose. With neither, the text goes nowhere.

#include <QString>

namespace ParentConsole {

enum class Stream { Output, Error };

void write(Stream stream, const QString &text);

} // namespace ParentConsole
