#pragma once

#include <string>
#include <vector>

namespace tessaro {

// The command line that hands `args` (the program's name first) to a Windows program unchanged:
// each one quoted by the rules its C runtime (CommandLineToArgvW) reads them back with.
[[nodiscard]] std::wstring CommandLineOf(const std::vector<std::wstring>& args);

}  // namespace tessaro
