#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

namespace tessaro {

// Writes a file whole or not at all: the content goes to a temporary file in the target's folder,
// which Commit() flushes and renames over the target. Destroying an uncommitted AtomicFile
// removes the temporary file and leaves any existing target untouched.
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The temporary path, for writers that insist on opening a file by name themselves.
    [[nodiscard]] const std::filesystem::path& TempPath() const { return temp_; }
    [[nodiscard]] const std::filesystem::path& Target() const { return target_; }

    // Flushes the temporary file to disk and renames it over the target. False on any failure;
    // `Error()` then says why.
    [[nodiscard]] bool Commit();
    [[nodiscard]] const std::string& Error() const { return error_; }

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    bool committed_ = false;
    std::string error_;
};

// fopen that takes any path the system can name (wide paths on Windows).
[[nodiscard]] std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

// Writes `bytes` to `path` whole or not at all. False (and `error` filled) on any failure.
[[nodiscard]] bool WriteFileAtomically(const std::filesystem::path& path,
                                       std::span<const std::uint8_t> bytes,
                                       std::string* error = nullptr);

}  // namespace tessaro
