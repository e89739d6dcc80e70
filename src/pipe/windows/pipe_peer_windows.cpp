// SPDX-License-Identifier: GPL-3.0-or-later
// Windows: the process at the pipe's other end by its id, and its user by the security id in
// its access token.
#include <windows.h>

#include <vector>

#include "pipe/pipe_peer.h"

namespace marrekstal {

namespace {

// The user's security id of the process's token; empty when it cannot be read.
std::vector<char> userOfProcess(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) {
        return {};
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<char> buffer(size);
    const bool read =
        size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) != 0;
    CloseHandle(token);
    return read ? buffer : std::vector<char>();
}

}  // namespace

QString sessionUserName() {
    wchar_t name[256];
    DWORD size = 256;
    if (!GetUserNameW(name, &size) || size == 0) {
        return QStringLiteral("user");
    }
    return QString::fromWCharArray(name, int(size) - 1);
}

bool peerIsThisUser(qintptr handle, PeerSide peer) {
    const auto pipe = reinterpret_cast<HANDLE>(handle);
    ULONG id = 0;
    const bool known = peer == PeerSide::kClient ? GetNamedPipeClientProcessId(pipe, &id)
                                                 : GetNamedPipeServerProcessId(pipe, &id);
    if (!known || id == 0) {
        return false;
    }
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (process == nullptr) {
        return false;
    }
    std::vector<char> theirs = userOfProcess(process);
    CloseHandle(process);
    std::vector<char> ours = userOfProcess(GetCurrentProcess());
    if (theirs.empty() || ours.empty()) {
        return false;
    }
    return EqualSid(reinterpret_cast<TOKEN_USER*>(theirs.data())->User.Sid,
                    reinterpret_cast<TOKEN_USER*>(ours.data())->User.Sid) != 0;
}

}  // namespace marrekstal
