// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/RegistrySessionStore.h"

#include "platform/windows/WinHandle.h"
#include "base/Errors.h"

#include <QDir>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace {

const QString kRunValue = QStringLiteral("LumivaWallpaper");
const QString kRunTimesValue = QStringLiteral("RunTimes");

[[noreturn]] void throwSetFailed(const QString &valueName)
{
    throw SessionStoreError(QStringLiteral("Failed to set data for '%1'").arg(valueName));
}

win::UniqueHKey openKey(const QString &path, REGSAM access)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, win::wide(path), 0, access, &key) != ERROR_SUCCESS)
        return nullptr;
    return win::UniqueHKey(key);
}

win::UniqueHKey createKey(const QString &path, REGSAM access)
{
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, win::wide(path), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          access, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return win::UniqueHKey(key);
}

// A string value (REG_SZ, or REG_EXPAND_SZ taken as it is), up to its first zero; nothing when
// the value is missing or cannot be read. Any other type is an error the user sees.
std::optional<QString> readString(HKEY key, const QString &name)
{
    std::wstring buffer;
    for (;;) {
        DWORD type = 0;
        DWORD size = DWORD(buffer.size() * sizeof(wchar_t));
        const LSTATUS status = ::RegQueryValueExW(key, win::wide(name), nullptr, &type,
                                                  reinterpret_cast<BYTE *>(buffer.data()), &size);
        if (status == ERROR_MORE_DATA || (status == ERROR_SUCCESS && buffer.empty() && size > 0)) {
            buffer.resize(size / sizeof(wchar_t) + 1);   // the value may change between the calls
            continue;
        }
        if (status != ERROR_SUCCESS)
            return std::nullopt;
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            throw SessionStoreError(QStringLiteral("Invalid data type for '%1'").arg(name));
        const std::size_t length = std::min<std::size_t>(size / sizeof(wchar_t), buffer.size());
        const std::size_t end = std::wstring_view(buffer.data(), length).find(L'\0');
        return win::fromWide(buffer.data(), qsizetype(end == std::wstring_view::npos ? length : end));
    }
}

// Windows compares paths without regard to case, and either separator names the same file.
QString comparable(const QString &path)
{
    return QDir::toNativeSeparators(path).toUpper();
}

} // namespace

RegistrySessionStore::RegistrySessionStore(QString runKey, QString ownKey)
    : m_runKey(std::move(runKey))
    , m_ownKey(std::move(ownKey))
{
}

bool RegistrySessionStore::autoRun(const QString &exePath)
{
    // Only read access: a Run key the user may read but not change still answers.
    const win::UniqueHKey key = openKey(m_runKey, KEY_QUERY_VALUE);
    if (!key)
        return false;
    const std::optional<QString> value = readString(key.get(), kRunValue);
    return value && !value->isEmpty() && comparable(*value) == comparable(exePath);
}

void RegistrySessionStore::setAutoRun(bool on, const QString &exePath)
{
    const win::UniqueHKey key = createKey(m_runKey, KEY_SET_VALUE);
    if (!key)
        throwSetFailed(kRunValue);
    if (!on) {
        const LSTATUS status = ::RegDeleteValueW(key.get(), win::wide(kRunValue));
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
            throwSetFailed(kRunValue);
        return;
    }
    // Without quotes, as the shell reads Run values; native separators, so that the shell
    // and other tools read the path as their own.
    const QString path = QDir::toNativeSeparators(exePath);
    const DWORD bytes = DWORD((path.size() + 1) * sizeof(wchar_t));
    if (::RegSetValueExW(key.get(), win::wide(kRunValue), 0, REG_SZ,
                         reinterpret_cast<const BYTE *>(win::wide(path)), bytes) != ERROR_SUCCESS)
        throwSetFailed(kRunValue);
}

int RegistrySessionStore::runTimes()
{
    // The key exists from the first read on.
    const win::UniqueHKey key = createKey(m_ownKey, KEY_QUERY_VALUE);
    if (!key)
        return 0;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (::RegQueryValueExW(key.get(), win::wide(kRunTimesValue), nullptr, &type,
                           reinterpret_cast<BYTE *>(&value), &size) != ERROR_SUCCESS
        || type != REG_DWORD || size != sizeof value)
        return 0;
    return int(value);
}

void RegistrySessionStore::setRunTimes(int value)
{
    const win::UniqueHKey key = createKey(m_ownKey, KEY_SET_VALUE);
    const DWORD data = DWORD(value);
    if (!key || ::RegSetValueExW(key.get(), win::wide(kRunTimesValue), 0, REG_DWORD,
                                 reinterpret_cast<const BYTE *>(&data), sizeof data) != ERROR_SUCCESS)
        throwSetFailed(kRunTimesValue);
}
