#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tessaro {

// An advisory lock on one meter, shared by every program of this user that talks to it (the
// windows, the command-line tool, clients of the simulator): a lock file named after the
// meter's device path in the user's runtime folder, locked with flock. A download or a write
// holds it exclusively; every other exchange holds it shared, so it is refused while another
// program downloads from or writes to the same meter, instead of mixing its packets in.
class MeterLock {
public:
    enum class Mode { Shared, Exclusive };

    // The lock of the meter at `devicePath`; nothing is locked yet.
    explicit MeterLock(std::string_view devicePath);
    ~MeterLock();
    MeterLock(const MeterLock&) = delete;
    MeterLock& operator=(const MeterLock&) = delete;

    // Takes the lock in `mode` (or changes to it) without waiting. False when another program
    // holds it in a way that conflicts. Where no lock file can be had (no runtime folder that is
    // ours), the meter is treated as free: the lock protects, it must not lock the user out.
    [[nodiscard]] bool TryLock(Mode mode);
    void Unlock();

    // The folder of the lock files: $XDG_RUNTIME_DIR/tessaro, else a private folder in /tmp.
    [[nodiscard]] static std::filesystem::path Folder();
    // A file name for `devicePath`: letters, digits, '-' and '.' kept, everything else escaped,
    // long paths shortened with a hash, so any path makes one safe name.
    [[nodiscard]] static std::string FileName(std::string_view devicePath);

private:
    std::filesystem::path file_;
    int fd_ = -1;
};

}  // namespace tessaro
