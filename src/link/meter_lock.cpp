/*
 * Decides which file stands for a meter's lock and owns the descriptor and held state through
 * moves, destruction and refusal. A node lock uses the device path itself, while the others hash a
 * key into a file name inside a folder. Building a lock opens nothing; TryLock does that on first
 * use.
 */
#include "link/meter_lock.h"

#include <cstdint>
#include <cstdio>
#include <utility>

namespace tessaro {

namespace {

std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        // Without the cast, a byte above 127 would sign-extend where char is signed and yield
        // another name.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

std::string MeterLock::FileName(std::string_view key) {
    // Two independent hashes: a name that another key could share by chance would join two
    // meters' locks, never split one.
    char name[64];
    // Fixed-width hex gives 14 + 16 + 8 + 5 = 43 characters for any key, never a slash.
    std::snprintf(name, sizeof name, "tessaro-meter-%016llx%08llx.lock",
                  static_cast<unsigned long long>(Fnv1a(key)),
                  static_cast<unsigned long long>(Fnv1a(std::string(key) + "#") & 0xFFFFFFFFu));
    return name;
}

MeterLock::MeterLock(Kind kind, std::filesystem::path file) : kind_(kind), file_(std::move(file)) {}

MeterLock MeterLock::OnNode(std::string_view nodePath) {
    return MeterLock(Kind::Node, std::filesystem::path(CanonicalKey(nodePath)));
}

MeterLock MeterLock::MachineWide(std::string_view key) {
    return InFolder(MachineFolder(), key);
}

MeterLock MeterLock::InFolder(std::filesystem::path folder, std::string_view key) {
    return MeterLock(Kind::File, std::move(folder) / FileName(CanonicalKey(key)));
}

MeterLock::~MeterLock() {
    Close();
}

MeterLock::MeterLock(MeterLock&& other) noexcept
    : kind_(other.kind_),
      file_(std::move(other.file_)),
      fd_(std::exchange(other.fd_, -1)),
      objects_(std::exchange(other.objects_, {})),
      held_(std::exchange(other.held_, false)),
      heldMode_(other.heldMode_),
      problem_(std::move(other.problem_)) {}

MeterLock& MeterLock::operator=(MeterLock&& other) noexcept {
    if (this != &other) {
        // Must precede overwriting fd_, or the old descriptor would leak with its lock still held.
        Close();
        kind_ = other.kind_;
        file_ = std::move(other.file_);
        fd_ = std::exchange(other.fd_, -1);
        objects_ = std::exchange(other.objects_, {});
        held_ = std::exchange(other.held_, false);
        heldMode_ = other.heldMode_;
        problem_ = std::move(other.problem_);
    }
    return *this;
}

MeterLock::Result MeterLock::Refuse(std::string why) {
    problem_ = "The meter cannot be locked against other programs (" + file_.string() + ": " +
               std::move(why) + "), so it is not used.";
    // Also gives up a lock held until now, so Unsafe leaves nothing held.
    Close();
    return Result::Unsafe;
}

}  // namespace tessaro
