#include <cstdlib>

#include "model/user_data_folder.h"

namespace tessaro {

std::optional<std::filesystem::path> UserDataFolder() {
    // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
        return std::filesystem::path(xdg);
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return std::filesystem::path(home) / ".local" / "share";
    return std::nullopt;
}

}  // namespace tessaro
