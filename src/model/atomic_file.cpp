#include "model/atomic_file.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tessaro {

namespace {

// Tries this many random names before giving up; a clash is already unlikely once.
constexpr int kNameAttempts = 100;

// A short name for a temporary file: 22 characters, whatever the target is called.
std::string RandomTempName() {
    static thread_local std::mt19937_64 engine([] {
        std::random_device device;
        const auto stamp = static_cast<std::uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
        std::seed_seq seed{device(), device(), static_cast<unsigned>(stamp),
                           static_cast<unsigned>(stamp >> 32)};
        return std::mt19937_64(seed);
    }());
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuv";
    std::string name = ".tessaro-";
    std::uint64_t bits = engine();
    for (int i = 0; i < 9; ++i, bits >>= 5)
        name.push_back(kDigits[bits & 31]);
    name += ".tmp";
    return name;
}

// Creates `path` for writing; fails when anything (a file, a link, a folder) already has the
// name. The file descriptor, or -1 with errno set.
int CreateExclusively(const std::filesystem::path& path) {
#ifdef _WIN32
    int fd = -1;
    const errno_t err =
        ::_wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _SH_DENYNO, _S_IREAD | _S_IWRITE);
    if (err != 0) {
        errno = err;
        return -1;
    }
    return fd;
#else
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
#endif
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
#ifdef _WIN32
        const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
        const int n = ::_write(fd, data, chunk);
#else
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
#endif
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SyncHandle(int fd) {
#ifdef _WIN32
    return ::_commit(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

int CloseHandleOf(int fd) {
#ifdef _WIN32
    return ::_close(fd);
#else
    return ::close(fd);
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

bool FlushFileToDisk(std::FILE* file) {
    return std::fflush(file) == 0 && SyncHandle(::fileno(file));
}

std::FILE* OpenRegularFileForReading(const std::filesystem::path& path) {
#ifdef _WIN32
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr)
        return nullptr;
    struct _stat64 info {};
    if (::_fstat64(::_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(file);
        errno = EINVAL;
        return nullptr;
    }
    return file;
#else
    // Look before opening, so a device is not even opened; then check what was opened, as the
    // name may have changed in between. Opening without blocking keeps a FIFO that no one
    // writes to from holding the caller for good.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return nullptr;
    }
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return nullptr;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    // A regular file reads the same either way; readers expect ordinary blocking reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr)
        ::close(fd);
    return file;
#endif
}

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
    const std::filesystem::path folder = target_.parent_path();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::filesystem::path candidate = folder / RandomTempName();
        fd_ = CreateExclusively(candidate);
        if (fd_ >= 0) {
            temp_ = std::move(candidate);
            return;
        }
        if (errno != EEXIST)
            break;
    }
    error_ = std::strerror(errno);
}

AtomicFile::~AtomicFile() {
    CloseHandle();
    if (!committed_ && !temp_.empty()) {
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
    }
}

void AtomicFile::CloseHandle() {
    if (fd_ >= 0) {
        CloseHandleOf(fd_);
        fd_ = -1;
    }
}

bool AtomicFile::Write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) {
        if (error_.empty())
            error_ = "the temporary file is not open";
        return false;
    }
    if (!WriteAll(fd_, bytes.data(), bytes.size())) {
        error_ = std::strerror(errno);
        return false;
    }
    return true;
}

bool AtomicFile::Commit() {
    if (committed_)
        return true;
    if (temp_.empty() || fd_ < 0) {
        if (error_.empty())
            error_ = "the temporary file was not created";
        return false;
    }
    std::error_code ec;
#ifndef _WIN32
    // Only the file created here is renamed, never whatever took its name since.
    struct stat held {};
    struct stat named {};
    if (::fstat(fd_, &held) != 0 || ::lstat(temp_.c_str(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        error_ = "the temporary file was replaced";
        return false;
    }
#endif
    // Writers that open the file by name write through a handle of their own; syncing ours
    // flushes the file whichever handle wrote it.
    if (!SyncHandle(fd_)) {
        error_ = std::strerror(errno);
        return false;
    }
    const int closed = CloseHandleOf(fd_);
    fd_ = -1;
    if (closed != 0) {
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
    if (!file.Created())
        return fail(file.Error());
    if (!file.Write(bytes))
        return fail(file.Error());
    if (!file.Commit())
        return fail(file.Error());
    return true;
}

}  // namespace tessaro
