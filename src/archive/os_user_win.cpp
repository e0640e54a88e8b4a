#include <windows.h>

#include <filesystem>
#include <string>

#include "archive/os_user.h"
#include "model/file_path.h"

namespace tessaro::archive {

std::string CurrentUserName() {
    // The account the process runs as (its token), not what the environment claims.
    wchar_t name[257] = {};
    DWORD size = sizeof(name) / sizeof(name[0]);
    if (::GetUserNameW(name, &size) && size > 1)
        return NameOfPath(std::filesystem::path(std::wstring(name, size - 1)));
    return "user " + std::to_string(::GetLastError());
}

}  // namespace tessaro::archive
