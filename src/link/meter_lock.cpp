/*
 * Lets programs take turns at a meter through an advisory flock on a file named after the device
 * path. The first TryLock opens the file, later calls change the lock on that same descriptor, and
 * Unlock releases it but keeps the file open. Only a conflicting lock makes TryLock return false;
 * where the folder or file cannot be had, it returns true and the caller goes on without a lock.
 */
#include "link/meter_lock.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tessaro {

#if !defined(_WIN32)

namespace {

// A folder that is ours alone: created 0700 when missing, and refused when it is a link,
// not a folder or someone else's (another user could otherwise plant lock files or links).
bool PrivateFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    // lstat looks at a link itself, not its target. Any group or other bit refuses the folder:
    // 0755 & 077 leaves 055.
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// Programs must reach the same name for the same path, which std::hash does not promise across
// builds.
std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

std::filesystem::path MeterLock::Folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return std::filesystem::path(runtime) / "tessaro";
    return std::filesystem::path("/tmp") / ("tessaro-" + std::to_string(::geteuid()));
}

// "/dev/hidraw3" becomes "meter-_2Fdev_2Fhidraw3.lock". The underscore is itself escaped, as _5F,
// so different paths cannot meet in one name.
std::string MeterLock::FileName(std::string_view devicePath) {
    constexpr std::size_t kLongest = 120;
    std::string name;
    for (const char c : devicePath) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.') {
            name.push_back(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "_%02X", byte);
            name += escaped;
        }
    }
    // The hash covers the whole path, so long paths that share their first 120 characters still
    // differ. The longest result is 6 + 120 + 17 + 5 = 148 characters.
    if (name.size() > kLongest) {
        char hash[24];
        std::snprintf(hash, sizeof hash, "#%016llx",
                      static_cast<unsigned long long>(Fnv1a(devicePath)));
        name = name.substr(0, kLongest) + hash;
    }
    return "meter-" + name + ".lock";
}

MeterLock::MeterLock(std::string_view devicePath) : file_(Folder() / FileName(devicePath)) {}

MeterLock::~MeterLock() {
    if (fd_ != -1)
        ::close(fd_);
}

bool MeterLock::TryLock(Mode mode) {
    if (fd_ == -1) {
        if (!PrivateFolder(file_.parent_path()))
            return true;
        // O_CLOEXEC matters because a started program that inherited the descriptor would keep the
        // lock alive.
        fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ == -1)
            return true;
    }
    // Locking a descriptor that already holds a lock converts it, which MeterLink::EndExclusive
    // uses to step down to shared.
    const int operation = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    while (::flock(fd_, operation) != 0) {
        if (errno != EINTR)
            return errno != EWOULDBLOCK;
    }
    return true;
}

// The file stays on disk: were it removed, two programs could hold locks on different files of the
// same name.
void MeterLock::Unlock() {
    if (fd_ != -1)
        (void)::flock(fd_, LOCK_UN);
}

#else

// Elsewhere the lock is not taken yet; meters there are opened exclusively by the system.
std::filesystem::path MeterLock::Folder() {
    return std::filesystem::temp_directory_path() / "tessaro";
}
std::string MeterLock::FileName(std::string_view) {
    return {};
}
MeterLock::MeterLock(std::string_view) {}
MeterLock::~MeterLock() = default;
bool MeterLock::TryLock(Mode) {
    return true;
}
void MeterLock::Unlock() {}

#endif

}  // namespace tessaro
