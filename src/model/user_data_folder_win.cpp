#include <cstdlib>

#include "model/user_data_folder.h"

namespace tessaro {

std::optional<std::filesystem::path> UserDataFolder() {
    if (const wchar_t* xdg = ::_wgetenv(L"XDG_DATA_HOME"); xdg != nullptr && *xdg != L'\0')
        return std::filesystem::path(xdg);
    // The local (not roaming) application data: an archive of samples is too large to roam,
    // and %TEMP% is emptied by the system's clean-up.
    if (const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA"); local != nullptr && *local != L'\0')
        return std::filesystem::path(local);
    return std::nullopt;
}

}  // namespace tessaro
