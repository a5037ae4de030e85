// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wallpaper values under HKCU\Control Panel\Desktop, read and put back by the tests.

#include "platform/windows/WinHandle.h"

#include <QString>
#include <optional>

#include <windows.h>

namespace {

// Reads a string value into an optional and writes that optional back, so a test can save a value
// and restore it later; a failed read gives nullopt, which on writing means no value.
std::optional<QString> desktopValue(const wchar_t *name)
{
    wchar_t value[MAX_PATH + 1] = {};
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", name, RRF_RT_REG_SZ, nullptr, value,
                       &size) != ERROR_SUCCESS)
        return std::nullopt;
    return QString::fromWCharArray(value);
}

void setDesktopValue(const wchar_t *name, const std::optional<QString> &value)
{
    // nullopt deletes the value, while an empty string is stored as an empty REG_SZ whose 2 bytes
    // are the terminating null.
    if (!value) {
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", name);
        return;
    }
    ::RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", name, REG_SZ, win::wide(*value),
                      DWORD((value->size() + 1) * sizeof(wchar_t)));
}

} // namespace
