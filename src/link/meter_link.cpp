#include "link/meter_link.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "link/clock.h"
#include "link/meter_models.h"

namespace tessaro {

MeterLink::MeterLink(HidLibrary& library, Clock& clock, std::int32_t deviceType)
    : library_(library), clock_(clock), deviceType_(deviceType) {}

MeterLink::~MeterLink() {
    CloseDevice();
}

std::uint32_t MeterLink::CountDevices() {
    return std::min(library_.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId),
                    kMaxDevices);
}

std::u16string MeterLink::ProductAt(std::uint32_t index) {
    std::array<char, kHidStringChars> buffer{};
    if (library_.HidDevice_GetHidString(index, kMeterVendorId, kMeterProductId, kHidStringProduct,
                                        buffer) != kHidSuccess) {
        return {};
    }
    // A library that fills the whole buffer without a terminator is cut at its end.
    return WidenProductString(std::string_view(buffer.data(), buffer.size()), buffer.size());
}

std::string MeterLink::PathAt(std::uint32_t index) {
    std::array<char, kHidStringChars> buffer{};
    if (library_.HidDevice_GetHidString(index, kMeterVendorId, kMeterProductId, kHidStringPath,
                                        buffer) != kHidSuccess) {
        return {};
    }
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

std::size_t MeterLink::DiscoverDevices() {
    names_.clear();
    indices_.clear();
    paths_.clear();
    const std::uint32_t count = CountDevices();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::u16string name = ProductAt(i);
        if (IsAdmittedProduct(name)) {
            names_.push_back(std::move(name));
            indices_.push_back(static_cast<std::int32_t>(i));
            paths_.push_back(PathAt(i));
        }
    }
    return names_.size();
}

bool MeterLink::ConnectDevice(const SelectDeviceFn& selectDevice) {
    CloseDevice();
    connected_ = 0;
    index_ = -1;
    path_.clear();
    serial_.clear();
    DiscoverDevices();
    if (names_.empty())
        return false;
    std::size_t chosen = 0;
    if (names_.size() > 1) {
        const int choice = selectDevice ? selectDevice(names_) : -1;
        if (choice < 0 || static_cast<std::size_t>(choice) >= names_.size())
            return false;
        chosen = static_cast<std::size_t>(choice);
    }
    index_ = indices_[chosen];
    name_ = names_[chosen];
    path_ = paths_[chosen];
    if (index_ == -1)
        return false;
    if (const auto type = DeviceTypeOfProduct(name_))
        deviceType_ = *type;
    connected_ = 1;
    return true;
}

std::int32_t MeterLink::FindChosenMeter() {
    if (index_ < 0)
        return -1;
    const std::uint32_t count = CountDevices();
    if (path_.empty()) {
        // A transport that names no paths: the index is all there is, but never another model.
        const auto index = static_cast<std::uint32_t>(index_);
        return index < count && ProductAt(index) == name_ ? index_ : -1;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        // A path can be handed to another device after ours went away (hidraw numbers are
        // reused), so the product must match as well.
        if (SameDevicePath(PathAt(i), path_) && ProductAt(i) == name_)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

bool MeterLink::EnsureOpen() {
    if (open_ == 1) {
        if (library_.HidDevice_StillOpen(handle_))
            return true;
        CloseDevice();
    }
    const std::int32_t index = FindChosenMeter();
    if (index < 0)
        return false;
    HidHandle handle = kNoHidHandle;
    if (library_.HidDevice_Open(&handle, static_cast<std::uint32_t>(index), kMeterVendorId,
                                kMeterProductId) != kHidSuccess) {
        return false;
    }
    handle_ = handle;
    open_ = 1;
    // The device may have changed between the lookup and the open: what was opened must be the
    // chosen meter. A device that cannot tell its path was looked up by it a moment ago.
    std::array<char, kHidStringChars> path{};
    if (library_.HidDevice_GetString(handle_, kHidStringPath, path) == kHidSuccess) {
        const std::string opened(path.data(), strnlen(path.data(), path.size()));
        if (!path_.empty() && !SameDevicePath(opened, path_)) {
            CloseDevice();
            return false;
        }
        path_ = opened;
    }
    index_ = index;
    library_.HidDevice_SetTimeouts(handle_, kGetReportTimeoutMs, kSetReportTimeoutMs);
    // Opened again inside a download or a write: the peer's lock went with the old handle.
    if (exclusiveDepth_ > 0 && PrepareLock() == LockKind::Peer && !TakeAtPeer()) {
        CloseDevice();
        return false;
    }
    clock_.SleepMs(kOpenSettleMs);
    return true;
}

void MeterLink::MoveTo(std::string path) {
    CloseDevice();
    path_ = std::move(path);
}

void MeterLink::CloseDevice() {
    if (open_ == 1 && handle_ != kNoHidHandle)
        library_.HidDevice_Close(handle_);
    open_ = 0;
    handle_ = kNoHidHandle;
    // The peer gives its lock back with the handle; the next peer may be another program.
    peerHeld_ = false;
    peerLocking_ = PeerLocking::Unknown;
}

void MeterLink::Disconnect() {
    CloseDevice();
    connected_ = 0;
    index_ = -1;
}

MeterLink::LockKind MeterLink::PrepareLock() {
    const std::optional<std::string> scope = library_.Transport().SharedScope();
    if (!scope || path_.empty())
        return LockKind::None;
    // A device node of this machine is locked on the node itself; anything else by a lock file
    // whose name every program derives the same way.
    const bool node = scope->empty() && path_.starts_with("/dev/");
    const std::string name = scope->empty() ? path_ : *scope + "|" + path_;
    // A meter followed to a new path is locked under that path, once nothing holds the old one.
    if (!lock_ || (lockName_ != name && !localHeld_)) {
        lock_ = std::make_unique<MeterLock>(node ? MeterLock::OnNode(path_)
                                                 : MeterLock::MachineWide(name));
        lockName_ = name;
    }
    return scope->empty() ? LockKind::Local : LockKind::Peer;
}

bool MeterLink::Refuse(std::string problem) {
    lockRefused_ = true;
    lockProblem_ = std::move(problem);
    return false;
}

bool MeterLink::TakeLocal(MeterLock::Mode mode) {
    switch (lock_->TryLock(mode)) {
        case MeterLock::Result::Taken:
            localHeld_ = true;
            return true;
        case MeterLock::Result::Busy:
            return Refuse();
        case MeterLock::Result::Unsafe:
            break;
    }
    localHeld_ = false;
    return Refuse(lock_->Problem());
}

bool MeterLink::PeerLocks() {
    if (peerLocking_ == PeerLocking::Unknown && open_ == 1) {
        // Giving back a meter one does not hold is harmless, and tells whether the peer locks.
        const HidLockAnswer answer = library_.HidDevice_Lock(handle_, false);
        if (answer == HidLockAnswer::Done || answer == HidLockAnswer::Busy)
            peerLocking_ = PeerLocking::Yes;
        else if (answer == HidLockAnswer::Unsupported)
            peerLocking_ = PeerLocking::No;
    }
    return peerLocking_ == PeerLocking::Yes;
}

bool MeterLink::TakeAtPeer() {
    if (open_ != 1 || peerHeld_)
        return true;
    switch (library_.HidDevice_Lock(handle_, true)) {
        case HidLockAnswer::Done:
            peerLocking_ = PeerLocking::Yes;
            peerHeld_ = true;
            return true;
        case HidLockAnswer::Busy:
            peerLocking_ = PeerLocking::Yes;
            return Refuse();
        case HidLockAnswer::Unsupported:
            peerLocking_ = PeerLocking::No;
            // A peer that does not lock: the machine-wide lock keeps this machine's programs
            // apart at least.
            return localHeld_ || TakeLocal(MeterLock::Mode::Exclusive);
        case HidLockAnswer::Failed:
            break;
    }
    // The connection is gone: nothing reaches the meter until it is opened again, which takes
    // the lock again.
    return true;
}

bool MeterLink::BeginExchange() {
    lockRefused_ = false;
    lockProblem_.clear();
    if (exclusiveDepth_ > 0 || sharedDepth_ > 0) {
        ++sharedDepth_;
        return true;
    }
    switch (PrepareLock()) {
        case LockKind::None:
            break;
        case LockKind::Local:
            if (!TakeLocal(MeterLock::Mode::Shared))
                return false;
            break;
        case LockKind::Peer:
            // The peer refuses our exchanges itself while another program holds the meter there;
            // only a peer that does not lock needs the machine-wide lock.
            if (EnsureOpen() && !PeerLocks() && peerLocking_ == PeerLocking::No &&
                !TakeLocal(MeterLock::Mode::Shared)) {
                return false;
            }
            if (lockRefused_)
                return false;
            break;
    }
    ++sharedDepth_;
    return true;
}

void MeterLink::EndExchange() {
    if (sharedDepth_ == 0)
        return;
    if (--sharedDepth_ == 0 && exclusiveDepth_ == 0 && lock_ && localHeld_) {
        lock_->Unlock();
        localHeld_ = false;
    }
}

bool MeterLink::BeginExclusive() {
    lockRefused_ = false;
    lockProblem_.clear();
    if (exclusiveDepth_ > 0) {
        ++exclusiveDepth_;
        return true;
    }
    switch (PrepareLock()) {
        case LockKind::None:
            break;
        case LockKind::Local:
            if (!TakeLocal(MeterLock::Mode::Exclusive))
                return false;
            break;
        case LockKind::Peer:
            // The peer's lock lives on an open handle. A meter that cannot be opened now is not
            // reached by anyone through us; opening it later in the scope takes the lock then.
            if (EnsureOpen() && !TakeAtPeer())
                return false;
            if (lockRefused_)
                return false;
            break;
    }
    ++exclusiveDepth_;
    return true;
}

void MeterLink::EndExclusive() {
    if (exclusiveDepth_ == 0 || --exclusiveDepth_ > 0)
        return;
    if (peerHeld_ && open_ == 1)
        (void)library_.HidDevice_Lock(handle_, false);
    peerHeld_ = false;
    if (!lock_ || !localHeld_)
        return;
    // Back to what the exchanges under way hold; a shared lock cannot be refused to its holder
    // of the exclusive one, as nobody else can hold the meter meanwhile.
    if (sharedDepth_ > 0) {
        localHeld_ = lock_->TryLock(MeterLock::Mode::Shared) == MeterLock::Result::Taken;
    } else {
        lock_->Unlock();
        localHeld_ = false;
    }
}

DeviceChangeAction MeterLink::OnDeviceChange(const DeviceEvent& event) {
    if (connected_ != 1 || path_.empty())
        return DeviceChangeAction::None;
    if (SameDevicePath(event.path, path_)) {
        if (event.kind == DeviceEventKind::Arrival)
            return DeviceChangeAction::Reconnect;
        CloseDevice();
        return DeviceChangeAction::Closed;
    }
    // A re-plugged meter may come back under a new path. Only a meter of the same model while
    // ours is away, and only when its serial number is known to compare with.
    if (event.kind != DeviceEventKind::Arrival || open_ == 1 || serial_.empty() ||
        FindChosenMeter() >= 0) {
        return DeviceChangeAction::None;
    }
    const std::uint32_t count = CountDevices();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (SameDevicePath(PathAt(i), event.path))
            return ProductAt(i) == name_ ? DeviceChangeAction::MaybeReturned
                                         : DeviceChangeAction::None;
    }
    return DeviceChangeAction::None;
}

bool SameDevicePath(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace tessaro
