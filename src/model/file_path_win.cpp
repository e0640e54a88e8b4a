#include <io.h>
#include <windows.h>

#include "model/file_path.h"

namespace tessaro {

// UTF-8 to the system's UTF-16 and back. Bytes that are not UTF-8 become U+FFFD (the system
// could not name such a file anyway).
std::filesystem::path PathOfName(std::string_view name) {
    if (name.empty())
        return {};
    const int size = static_cast<int>(name.size());
    const int wide = ::MultiByteToWideChar(CP_UTF8, 0, name.data(), size, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, name.data(), size, text.data(), wide);
    return std::filesystem::path(std::move(text));
}

std::string NameOfPath(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int bytes =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), bytes, nullptr, nullptr);
    return text;
}

bool MayWriteFile(const std::filesystem::path& path) {
    // The read-only attribute is what Windows' own check looks at.
    return ::_waccess(path.c_str(), 2) == 0;
}

}  // namespace tessaro
