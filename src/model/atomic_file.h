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
//
// The temporary file gets a short random name of its own (never one made from the target's
// name, which may already be as long as the file system allows) and is created exclusively, so
// it is never a file, or a link, that was there before.
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Whether the temporary file was created; when not, `Error()` says why and `TempPath()` is
    // empty.
    [[nodiscard]] bool Created() const { return !temp_.empty(); }
    // The temporary path, for writers that insist on opening a file by name themselves.
    [[nodiscard]] const std::filesystem::path& TempPath() const { return temp_; }
    [[nodiscard]] const std::filesystem::path& Target() const { return target_; }

    // Appends `bytes` to the temporary file. False on any failure; `Error()` then says why.
    [[nodiscard]] bool Write(std::span<const std::uint8_t> bytes);

    // Flushes the temporary file to disk and renames it over the target. False on any failure;
    // `Error()` then says why.
    [[nodiscard]] bool Commit();
    [[nodiscard]] const std::string& Error() const { return error_; }

private:
    void CloseHandle();

    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    bool committed_ = false;
    std::string error_;
};

// fopen that takes any path the system can name (wide paths on Windows).
[[nodiscard]] std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);
// Flushes `file` and asks the system to put it on the disk; false with errno set otherwise.
[[nodiscard]] bool FlushFileToDisk(std::FILE* file);

// Opens `path` for reading only when it is a regular file (through any links): a FIFO, a device
// or a folder is refused without waiting for a writer or reading anything. Null when the file
// cannot be opened or is not a regular file.
[[nodiscard]] std::FILE* OpenRegularFileForReading(const std::filesystem::path& path);

// Writes `bytes` to `path` whole or not at all. False (and `error` filled) on any failure.
[[nodiscard]] bool WriteFileAtomically(const std::filesystem::path& path,
                                       std::span<const std::uint8_t> bytes,
                                       std::string* error = nullptr);

}  // namespace tessaro
