#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace tessaro {

// An advisory lock on one meter, shared by every program on the machine that talks to it,
// whatever its user, environment or spelling of the meter's address. A download or a write
// holds it exclusively; every other exchange holds it shared, so it is refused while another
// program downloads from or writes to the same meter, instead of mixing its packets in.
//
// Two kinds exist. A meter that is a device node of this machine is locked with flock on the
// node itself: every program that opens the meter opens that very inode. A meter reached through
// something else (a peer that does not lock for us) is locked through a lock file in the
// system's shared lock folder, named after a key every program derives the same way (the
// resolved socket path and the device path). Lock files are made so that no other user can
// turn them into a lock that is not one: a link, a file that is not a regular file, or a folder
// that another user may empty is refused, never treated as free.
//
// On Windows both kinds are named kernel objects in the Global namespace, keyed on the meter's
// identity with its letter case folded (device paths are case-insensitive there): a shared
// holder keeps an object open, an exclusive holder another, and a gate mutex orders the checks.
// The system drops a program's objects when it ends, however it ends.
class MeterLock {
public:
    enum class Mode { Shared, Exclusive };
    enum class Result {
        Taken,
        Busy,    // another program holds it in a way that conflicts
        Unsafe,  // no lock can be had safely: Problem() says why
    };

    // flock on the device node at `nodePath`.
    [[nodiscard]] static MeterLock OnNode(std::string_view nodePath);
    // A lock file for `key` in the machine-wide lock folder.
    [[nodiscard]] static MeterLock MachineWide(std::string_view key);
    // A lock file for `key` in `folder`, which must pass the same checks as the machine-wide one.
    [[nodiscard]] static MeterLock InFolder(std::filesystem::path folder, std::string_view key);

    ~MeterLock();
    MeterLock(MeterLock&& other) noexcept;
    MeterLock& operator=(MeterLock&& other) noexcept;
    MeterLock(const MeterLock&) = delete;
    MeterLock& operator=(const MeterLock&) = delete;

    // Takes the lock in `mode` (or changes to it) without waiting.
    [[nodiscard]] Result TryLock(Mode mode);
    // Gives the lock back. A lock file nobody else holds is removed.
    void Unlock();

    // Why the last TryLock answered Unsafe.
    [[nodiscard]] const std::string& Problem() const { return problem_; }
    // The file the lock is taken on (the node, or the lock file).
    [[nodiscard]] const std::filesystem::path& File() const { return file_; }

    // The machine-wide lock folder: the system's sticky /run/lock where it is one, else /tmp.
    // On Windows the namespace of the lock's objects, "Global".
    [[nodiscard]] static std::filesystem::path MachineFolder();
    // The lock file's name for `key`: the same for every program, safe for any key.
    [[nodiscard]] static std::string FileName(std::string_view key);

private:
    enum class Kind { Node, File };
    MeterLock(Kind kind, std::filesystem::path file);
    // One spelling for every way of writing the same meter's key.
    [[nodiscard]] static std::string CanonicalKey(std::string_view key);
    [[nodiscard]] Result OpenNode();
    [[nodiscard]] Result OpenLockFile();
    [[nodiscard]] Result Refuse(std::string why);
    void Close();

    Kind kind_;
    std::filesystem::path file_;
    int fd_ = -1;
    // Windows: the named objects held, the shared one and the exclusive one.
    std::array<void*, 2> objects_{};
    bool held_ = false;
    Mode heldMode_ = Mode::Shared;
    std::string problem_;
};

}  // namespace tessaro
