// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/ParentConsole.h"

#include "platform/windows/WinHandle.h"

namespace {

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != FALSE;
}

void writeConsole(HANDLE console, const QString &text)
{
    // The console shows UTF-16 as it is, whatever its code page.
    DWORD written = 0;
    ::WriteConsoleW(console, win::wide(text), static_cast<DWORD>(text.size()), &written, nullptr);
}

void writeFile(HANDLE file, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    DWORD written = 0;
    ::WriteFile(file, bytes.constData(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

} // namespace

void ParentConsole::write(Stream stream, const QString &text)
{
    const HANDLE own = ::GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (own && own != INVALID_HANDLE_VALUE && ::GetFileType(own) != FILE_TYPE_UNKNOWN) {
        if (isConsole(own))
            writeConsole(own, text);
        else
            writeFile(own, text);
        return;
    }
    // Not redirected: a GUI program has no console of its own; borrow its starter's.
    static const bool attached = ::AttachConsole(ATTACH_PARENT_PROCESS) != FALSE;
    if (!attached)
        return;
    const win::UniqueHandle console = win::adoptFile(::CreateFileW(
        L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (console)
        writeConsole(console.get(), text);
}
