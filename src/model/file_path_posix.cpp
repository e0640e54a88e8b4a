#include "model/file_path.h"

#include <unistd.h>

namespace tessaro {

// Names are bytes on both sides: nothing to convert, and no byte is lost.
std::filesystem::path PathOfName(std::string_view name) {
    return std::filesystem::path(std::string(name));
}

std::string NameOfPath(const std::filesystem::path& path) {
    return path.native();
}

bool MayWriteFile(const std::filesystem::path& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

}  // namespace tessaro
