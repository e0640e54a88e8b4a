#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/device_watcher.h"
#include "link/hid_library.h"
#include "link/meter_lock.h"
#include "model/device_type.h"

namespace tessaro {

class Clock;

// What the owner must do after a device event.
enum class DeviceChangeAction {
    None,       // not our meter, or not connected
    Reconnect,  // our meter came back: run the whole Connect command, messages included
    Closed,     // our meter went away: the handle was closed, Connected stays 1
    // A meter of our model arrived under another path while ours is away: it may be ours,
    // re-plugged. Only its serial number can tell (MeterProtocol::ConfirmReturnAt).
    MaybeReturned,
};

// The one link to a meter: discovery, the choice of a meter, lazy opening before each exchange,
// closing after failures, and following removal and return. It learns the device type from the
// chosen meter's product string.
class MeterLink {
public:
    // Picks one of several admitted meters: gets their product strings in discovery order and
    // returns the chosen position, or -1 for none (the user cancelled).
    using SelectDeviceFn = std::function<int(const std::vector<std::u16string>& names)>;

    static constexpr std::uint32_t kGetReportTimeoutMs = 0;
    static constexpr std::uint32_t kSetReportTimeoutMs = 1000;
    static constexpr std::uint32_t kOpenSettleMs = 300;
    static constexpr std::uint32_t kMaxDevices = kMostHidDevices;

    // `deviceType` is the type assumed until a meter is chosen.
    MeterLink(HidLibrary& library, Clock& clock, std::int32_t deviceType = kDeviceTypeAtStart);
    ~MeterLink();
    MeterLink(const MeterLink&) = delete;
    MeterLink& operator=(const MeterLink&) = delete;

    // Rebuilds DeviceNames, DeviceIndices and DevicePaths from the attached meters. Discovery
    // itself cannot fail; it returns how many meters it admitted.
    std::size_t DiscoverDevices();
    // Closes, forgets the selection, discovers and selects a meter (asking `selectDevice` when
    // there are several) and sets DeviceType from its product string. The chosen meter is
    // known by its path from then on. Does not open it. True when a meter was selected.
    [[nodiscard]] bool ConnectDevice(const SelectDeviceFn& selectDevice);
    // Opens the chosen meter unless it is open; waits 300 ms after opening. True when open;
    // false when it cannot be opened or is no longer attached. Indices shift when devices come
    // and go, so the meter is looked up by its path and product string each time: another meter
    // that now sits at the old index is never opened.
    [[nodiscard]] bool EnsureOpen();
    // The index at which the chosen meter is attached now, or -1 when it is not.
    [[nodiscard]] std::int32_t FindChosenMeter();
    // Follows the chosen meter to `path` (a re-plug under a new path), closing the handle.
    void MoveTo(std::string path);
    // Closes the handle; Connected does not change.
    void CloseDevice();
    // The Disconnect command's part of the link: close, Connected 0, DeviceIndex -1.
    void Disconnect();
    // Taking turns with other programs that talk to the same meter. An exchange holds the
    // meter's lock shared, a download or a write holds it exclusively; each pair nests and
    // returns false when another program holds the lock against it, or when no lock can be had
    // safely (LockProblem then says why). A meter served by a peer that locks for its clients
    // is taken at the peer for a download or a write; the peer then refuses the others'
    // exchanges. Elsewhere the lock is flock on the meter's device node, or on a machine-wide
    // lock file keyed on the peer's resolved address and the device path.
    [[nodiscard]] bool BeginExchange();
    void EndExchange();
    [[nodiscard]] bool BeginExclusive();
    void EndExclusive();
    // Whether the last Begin or EnsureOpen was refused by the lock, and the problem when the
    // lock could not be taken safely (empty when another program simply holds it).
    [[nodiscard]] bool LockRefused() const { return lockRefused_; }
    [[nodiscard]] const std::string& LockProblem() const { return lockProblem_; }

    // Matches a device event against DevicePath (case-insensitively) and closes on removal.
    [[nodiscard]] DeviceChangeAction OnDeviceChange(const DeviceEvent& event);

    [[nodiscard]] HidLibrary& Library() { return library_; }
    [[nodiscard]] Clock& GetClock() { return clock_; }
    [[nodiscard]] std::int32_t DeviceType() const { return deviceType_; }

    // The link's state, read by the front ends and the exchanges.
    [[nodiscard]] HidHandle DeviceHandle() const { return handle_; }
    [[nodiscard]] std::int32_t DeviceOpen() const { return open_; }
    [[nodiscard]] std::int32_t Connected() const { return connected_; }
    [[nodiscard]] std::int32_t DeviceIndex() const { return index_; }
    [[nodiscard]] const std::u16string& DeviceName() const { return name_; }
    // The chosen meter's identity: set when it is chosen, checked at every open.
    [[nodiscard]] const std::string& DevicePath() const { return path_; }
    // The serial number its parameters hold, once read; recognises the meter when it comes back
    // under another path. Empty until known.
    [[nodiscard]] const std::string& DeviceSerial() const { return serial_; }
    // What the last discovery admitted, in its order.
    [[nodiscard]] const std::vector<std::u16string>& DeviceNames() const { return names_; }
    [[nodiscard]] const std::vector<std::int32_t>& DeviceIndices() const { return indices_; }
    [[nodiscard]] const std::vector<std::string>& DevicePaths() const { return paths_; }

    // The chosen meter's serial number, as its parameters were read or written.
    void RememberSerial(std::string serial) { serial_ = std::move(serial); }
    // The type assumed until a meter is chosen (a chosen meter's product string decides).
    void AssumeDeviceType(std::int32_t deviceType) { deviceType_ = deviceType; }

private:
    // The product string and path of the device at `index`; empty strings when unreadable.
    [[nodiscard]] std::u16string ProductAt(std::uint32_t index);
    [[nodiscard]] std::string PathAt(std::uint32_t index);
    // The count of attached devices, cut to kMaxDevices.
    [[nodiscard]] std::uint32_t CountDevices();

    enum class LockKind { None, Local, Peer };
    // How the chosen meter is locked; makes the lock file or node lock for its path when first
    // needed (lock_ is null for LockKind::None).
    [[nodiscard]] LockKind PrepareLock();
    // Takes `lock_` in `mode`; false (with the refusal noted) when it is not granted.
    [[nodiscard]] bool TakeLocal(MeterLock::Mode mode);
    // Takes the open meter at its peer for a download or a write; false when refused.
    [[nodiscard]] bool TakeAtPeer();
    // Whether the peer of the open meter locks for its clients; asked once per open.
    [[nodiscard]] bool PeerLocks();
    [[nodiscard]] bool Refuse(std::string problem = {});

    enum class PeerLocking { Unknown, Yes, No };

    HidLibrary& library_;
    Clock& clock_;
    std::int32_t deviceType_;
    HidHandle handle_ = kNoHidHandle;
    std::int32_t open_ = 0;
    std::int32_t connected_ = 0;
    std::int32_t index_ = -1;
    std::u16string name_;
    std::string path_;
    std::string serial_;
    std::vector<std::u16string> names_;
    std::vector<std::int32_t> indices_;
    std::vector<std::string> paths_;
    std::unique_ptr<MeterLock> lock_;
    std::string lockName_;
    int sharedDepth_ = 0;
    int exclusiveDepth_ = 0;
    bool localHeld_ = false;
    bool peerHeld_ = false;
    PeerLocking peerLocking_ = PeerLocking::Unknown;
    bool lockRefused_ = false;
    std::string lockProblem_;
};

// Case-insensitive comparison of two device paths (ASCII letters only).
[[nodiscard]] bool SameDevicePath(std::string_view a, std::string_view b);

}  // namespace tessaro
