#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tessaro {

// File names as the core's strings (command-line arguments, settings, messages) hold them: the
// system's own bytes on POSIX systems, UTF-8 on Windows, where the system's names are wide.
// A std::string converted to a path implicitly is read in the ANSI code page on Windows, so a
// name like "Büro 2027.TRec" would name another file: strings become paths through here.
[[nodiscard]] std::filesystem::path PathOfName(std::string_view name);
[[nodiscard]] std::string NameOfPath(const std::filesystem::path& path);
// Whether this user may write the existing file at `path` (the system's own check).
[[nodiscard]] bool MayWriteFile(const std::filesystem::path& path);

}  // namespace tessaro
