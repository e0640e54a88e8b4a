#pragma once

#include <filesystem>
#include <optional>

namespace tessaro {

// The folder where this user's data of every program lives (the archive, the downloads made
// without a name, the live spool go into its "Tessaro" folder): $XDG_DATA_HOME, else
// ~/.local/share on POSIX systems; on Windows %LOCALAPPDATA% (an XDG_DATA_HOME that is set
// still wins, so a test run keeps its data apart). None when the environment names none.
[[nodiscard]] std::optional<std::filesystem::path> UserDataFolder();

}  // namespace tessaro
