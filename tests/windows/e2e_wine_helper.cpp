// SPDX-License-Identifier: GPL-3.0-or-later
// What the end-to-end run under Wine needs from a Windows program of its own, without Qt:
//   e2e_wine_helper reload            another program that rewrote the picture list: posts
//                                     WM_USER + 1 to the running copy (status 2: no window)
//   e2e_wine_helper record FILE ARG   the shell's stand-in file browser: appends ARG and a
//                                     line break to FILE, in UTF-8
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

int postReload()
{
    const HWND window = ::FindWindowW(L"LumivaWallpaper", nullptr);
    if (!window)
        return 2;
    return ::PostMessageW(window, WM_USER + 1, 0, 0) ? 0 : 3;
}

std::string utf8(const wchar_t *text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

int record(const wchar_t *file, const wchar_t *argument)
{
    const std::unique_ptr<FILE, int (*)(FILE *)> out(_wfopen(file, L"ab"), &std::fclose);
    if (!out)
        return 4;
    const std::string line = utf8(argument) + "\n";
    return std::fwrite(line.data(), 1, line.size(), out.get()) == line.size() ? 0 : 4;
}

} // namespace

int main()
{
    int argc = 0;
    const auto freeArguments = [](wchar_t **list) { ::LocalFree(list); };
    const std::unique_ptr<wchar_t *, decltype(freeArguments)> argv(
        ::CommandLineToArgvW(::GetCommandLineW(), &argc), freeArguments);
    if (!argv)
        return 1;
    if (argc == 2 && std::wstring(argv.get()[1]) == L"reload")
        return postReload();
    if (argc == 4 && std::wstring(argv.get()[1]) == L"record")
        return record(argv.get()[2], argv.get()[3]);
    return 1;
}
