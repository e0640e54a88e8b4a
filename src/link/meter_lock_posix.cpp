#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "link/meter_lock.h"

// The lock on POSIX systems: flock on the device node or on a lock file.
namespace tessaro {

namespace {

// A folder lock files may live in: a real folder (not a link) of root or of this user that no
// one else may empty. A folder others may write to must be sticky, so that they cannot remove
// or replace a lock file they do not own.
bool SafeFolder(int dirFd, std::string& why) {
    struct stat info {};
    if (::fstat(dirFd, &info) != 0 || !S_ISDIR(info.st_mode)) {
        why = "not a folder";
        return false;
    }
    if (info.st_uid != 0 && info.st_uid != ::geteuid()) {
        why = "the folder belongs to another user";
        return false;
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0) {
        why = "others may replace files in the folder";
        return false;
    }
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::filesystem::path MeterLock::MachineFolder() {
    // The same answer for every user and every environment of one machine: nothing of the
    // caller's goes into it.
    struct stat info {};
    if (::lstat("/run/lock", &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == 0 &&
        (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0) {
        return "/run/lock";
    }
    return "/tmp";
}

void MeterLock::Close() {
    if (fd_ != -1)
        ::close(fd_);
    fd_ = -1;
    held_ = false;
}

MeterLock::Result MeterLock::OpenNode() {
    // The node the meter is opened through; opening it for reading is what flock needs, and
    // needs no more rights than talking to the meter does.
    fd_ = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ == -1) {
        // No node, no meter: nobody can talk to it, and the exchange fails on its own.
        if (errno == ENOENT || errno == ENODEV || errno == ENXIO)
            return Result::Taken;
        return Refuse(std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISCHR(info.st_mode))
        return Refuse("not a device node");
    return Result::Taken;
}

MeterLock::Result MeterLock::OpenLockFile() {
    const std::filesystem::path folder = file_.parent_path();
    const std::string name = file_.filename().string();
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd == -1)
        return Refuse(std::strerror(errno));
    struct Guard {
        int fd;
        ~Guard() { ::close(fd); }
    } guard{dirFd};
    std::string why;
    if (!SafeFolder(dirFd, why))
        return Refuse(why);
    // Open what is there, or make it; a file another program removed or made between the two
    // steps is simply tried again.
    for (int attempt = 0; attempt < 16; ++attempt) {
        fd_ = ::openat(dirFd, name.c_str(),
                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd_ == -1 && errno == ENOENT) {
            fd_ = ::openat(dirFd, name.c_str(),
                           O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            // Every user must be able to open it for reading, whatever the creator's umask.
            if (fd_ != -1)
                (void)::fchmod(fd_, 0644);
            else if (errno == EEXIST)
                continue;
        }
        if (fd_ == -1)
            return Refuse(errno == ELOOP ? "a link stands in the lock file's place"
                                         : std::strerror(errno));
        struct stat info {};
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))
            return Refuse("not a regular file");
        return Result::Taken;
    }
    return Refuse("the lock file keeps changing");
}

MeterLock::Result MeterLock::TryLock(Mode mode) {
    problem_.clear();
    for (int attempt = 0; attempt < 16; ++attempt) {
        if (fd_ == -1) {
            const Result opened = kind_ == Kind::Node ? OpenNode() : OpenLockFile();
            if (opened != Result::Taken || fd_ == -1)
                return opened;
        }
        const int operation = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
        int status = 0;
        while ((status = ::flock(fd_, operation)) != 0 && errno == EINTR) {
        }
        if (status != 0) {
            if (errno == EWOULDBLOCK) {
                // A refused change of mode gives up the old lock on the way: take it back.
                if (held_ && mode != heldMode_) {
                    const int previous = heldMode_ == Mode::Exclusive ? LOCK_EX : LOCK_SH;
                    held_ = ::flock(fd_, previous | LOCK_NB) == 0;
                }
                if (!held_)
                    Close();
                return Result::Busy;
            }
            return Refuse(std::strerror(errno));
        }
        held_ = true;
        heldMode_ = mode;
        if (kind_ == Kind::Node)
            return Result::Taken;
        // A holder that released the file may have removed it meanwhile: a lock on a removed
        // file locks nothing, so take the file that is there now.
        struct stat mine {};
        struct stat there {};
        if (::fstat(fd_, &mine) == 0 && ::lstat(file_.c_str(), &there) == 0 &&
            SameFile(mine, there))
            return Result::Taken;
        Close();
    }
    return Refuse("the lock file keeps changing");
}

void MeterLock::Unlock() {
    if (fd_ == -1)
        return;
    if (kind_ == Kind::File && held_) {
        // Only a holder that nobody shares the file with may remove it, and only while it holds
        // the file exclusively: anyone who opens it later finds it gone and makes a new one.
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            struct stat mine {};
            struct stat there {};
            if (::fstat(fd_, &mine) == 0 && ::lstat(file_.c_str(), &there) == 0 &&
                SameFile(mine, there)) {
                (void)::unlink(file_.c_str());  // another user's file in a sticky folder stays
            }
        }
    }
    (void)::flock(fd_, LOCK_UN);
    Close();
}

std::string MeterLock::CanonicalKey(std::string_view key) {
    // Paths are bytes here; the spellings of one meter are told apart by the caller resolving
    // them (the socket's realpath, hidapi's own node name).
    return std::string(key);
}

}  // namespace tessaro
