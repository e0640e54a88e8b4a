#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tessaro::test {

// The whole of a file, as bytes.
inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace tessaro::test
