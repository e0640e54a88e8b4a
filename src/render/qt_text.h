#pragma once

#include <string_view>

#include <QString>

namespace tessaro {

// The core's UTF-16 texts as Qt strings, for the pictures, the reports and the windows.
[[nodiscard]] inline QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tessaro
