#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tessaro::cli {

// Whether `stream` writes to a terminal (rather than a file or a pipe).
[[nodiscard]] bool IsTerminal(std::FILE* stream);

// `text` as a terminal may show it: a record file's texts come from anywhere, and an escape
// sequence in a test name would move the cursor, retitle the window or worse. Control characters
// (C0, DEL, C1) and the marks that reorder text (bidirectional embeddings, overrides and
// isolates) are written as \xHH or \uHHHH; everything else stays.
[[nodiscard]] std::u16string ShownOnTerminal(std::u16string_view text);

}  // namespace tessaro::cli
