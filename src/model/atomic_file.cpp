#include "model/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tessaro {

namespace {

std::filesystem::path MakeTempPath(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
#ifdef _WIN32
    const unsigned long pid = 0;
#else
    const unsigned long pid = static_cast<unsigned long>(::getpid());
#endif
    char suffix[80];
    std::snprintf(suffix, sizeof suffix, ".%lu.%llx.%u.tmp", pid,
                  static_cast<unsigned long long>(stamp), counter.fetch_add(1));
    std::filesystem::path temp = target;
    temp += suffix;
    return temp;
}

bool SyncFile(const std::filesystem::path& path) {
#ifdef _WIN32
    (void)path;
    return true;
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
#endif
}

// Makes the rename itself durable; a failure here loses nothing that is not already on disk.
void SyncFolder(const std::filesystem::path& folder) {
#ifndef _WIN32
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    (void)folder;
#endif
}

}  // namespace

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    std::wstring wideMode(mode, mode + std::strlen(mode));
    return ::_wfopen(path.c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

AtomicFile::AtomicFile(std::filesystem::path target)
    : target_(std::move(target)), temp_(MakeTempPath(target_)) {}

AtomicFile::~AtomicFile() {
    if (!committed_) {
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
    }
}

bool AtomicFile::Commit() {
    if (committed_)
        return true;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(temp_, ec)) {
        error_ = "the temporary file was not written";
        return false;
    }
    if (!SyncFile(temp_)) {
        error_ = std::strerror(errno);
        return false;
    }
    // Refuse to replace a folder (or anything else that is not a plain file) with our file.
    if (std::filesystem::exists(target_, ec)) {
        if (!std::filesystem::is_regular_file(target_, ec)) {
            error_ = "the target exists and is not a regular file";
            return false;
        }
        // A replaced file keeps the access rights its owner gave it.
        const auto perms = std::filesystem::status(target_, ec).permissions();
        if (!ec)
            std::filesystem::permissions(temp_, perms, ec);
    }
    std::filesystem::rename(temp_, target_, ec);
    if (ec) {
        error_ = ec.message();
        return false;
    }
    committed_ = true;
    SyncFolder(target_.parent_path());
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error) {
    AtomicFile file(path);
    auto fail = [&](const std::string& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    std::FILE* out = OpenFile(file.TempPath(), "wb");
    if (out == nullptr)
        return fail(std::strerror(errno));
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const int writeErrno = errno;
    const bool flushed = std::fflush(out) == 0;
    const bool closed = std::fclose(out) == 0;
    if (!written || !flushed || !closed) {
        return fail(std::strerror(writeErrno != 0 ? writeErrno : EIO));
    }
    if (!file.Commit())
        return fail(file.Error());
    return true;
}

}  // namespace tessaro
