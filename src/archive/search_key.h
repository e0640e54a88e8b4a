#pragma once

#include <string>
#include <string_view>

namespace tessaro::archive {

// The form a text is searched in: case folded (ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic letters), every other byte kept, so a search is a plain byte substring test in both
// engines. No character is special: %, _ and * match themselves.
[[nodiscard]] std::string SearchKey(std::string_view text);

}  // namespace tessaro::archive
