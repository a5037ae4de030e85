// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/SameUserCheck.h"

// Decides whether the process that owns a window runs under the account whose SID is stored in
// m_user. The constructors fill m_user, from this process's token or from given bytes; allows()
// goes from window to process id to process to token, then compares the two SIDs. A step that
// fails ends in a refusal.
SameUserCheck::SameUserCheck()
    : m_user(userOf(::GetCurrentProcess()))
{
}

SameUserCheck::SameUserCheck(std::vector<BYTE> user)
    : m_user(std::move(user))
{
}

std::vector<BYTE> SameUserCheck::userOf(HANDLE process)
{
    HANDLE rawToken = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &rawToken))
        return {};
    const win::UniqueHandle token(rawToken);
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    // The first call only asks for the size, which exceeds the structure because the SID lies
    // behind it in the same buffer.
    if (size < sizeof(TOKEN_USER))
        return {};
    std::vector<BYTE> buffer(size);
    if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size))
        return {};
    const PSID sid = reinterpret_cast<const TOKEN_USER *>(buffer.data())->User.Sid;
    if (!::IsValidSid(sid))
        return {};
    const auto *first = static_cast<const BYTE *>(sid);
    // The SID points into buffer, which is freed on return, so its bytes are copied out.
    return std::vector<BYTE>(first, first + ::GetLengthSid(sid));
}

bool SameUserCheck::allows(HWND sender) const
{
    if (m_user.empty() || !sender || !::IsWindow(sender))
        return false;
    DWORD processId = 0;
    ::GetWindowThreadProcessId(sender, &processId);
    if (!processId)
        return false;
    const win::UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return false;
    std::vector<BYTE> senderUser = userOf(process.get());
    if (senderUser.empty())
        return false;
    std::vector<BYTE> ours = m_user;   // EqualSid takes non-const pointers
    return ::EqualSid(ours.data(), senderUser.data()) != FALSE;
}
