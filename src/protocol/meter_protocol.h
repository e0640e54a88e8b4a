#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "link/hid_library.h"
#include "model/meter_param.h"

namespace tessaro {

class CTestCtrl;
class MeterLink;

// The report exchanges with the meter. Each opens the device when needed, returns whether it
// succeeded, and closes the device on every failure so that the next exchange opens it again; the
// link stays Connected. None of them shows anything.
class MeterProtocol {
public:
    // ReadParams modes.
    static constexpr int kReadSetParam = 1;              // parameter set 1 (report 6)
    static constexpr int kReadRecordParam = 0;           // parameter set 2 (report 7)
    static constexpr int kStopAndReadRecordParam = 128;  // stop recording, then set 2
    // Replies a parameter packet or a data packet may take before the exchange gives up.
    static constexpr int kReplyAttempts = 4;

    MeterProtocol(MeterLink& link, CTestCtrl& testCtrl);

    // Report 5 into testCtrl.Status; sets StatusValid and calls RefreshDisp.
    [[nodiscard]] bool QueryStatus();
    // Reads parameter set 1 (mode 1) or 2 (mode 0, or mode 128 after stopping the recording)
    // into `block`, in host order. `block` is left alone on failure.
    [[nodiscard]] bool ReadParams(int mode, MeterParam& block);
    // Report 2; sets `block`'s SettingTime to now (device time) before sending.
    [[nodiscard]] bool WriteParams(MeterParam& block);
    // Report 1: the PC's time as device time, and `clockAux`.
    [[nodiscard]] bool SetClock(std::uint16_t clockAux = 0);
    // Reports 4 and 8: packet `packetNumber` of the stored samples into `samples`, which must
    // hold SamplesPerPacket x BytesPerSample bytes of the DeviceType (60 at most).
    [[nodiscard]] bool ReadDataPacket(std::uint16_t packetNumber, std::span<std::uint8_t> samples);

    // Whether the meter now at `path` is the chosen one come back under another path: its
    // parameter set 1 holds the serial number the chosen meter's did. The link then follows it
    // there; otherwise the link stays as it was. Nothing but a read is sent to that meter.
    [[nodiscard]] bool ConfirmReturnAt(const std::string& path);

    // The last exchange was refused without reaching the meter: another program holds it for a
    // download or a write, or its lock could not be taken safely (MeterLink::LockProblem).
    [[nodiscard]] bool RefusedBusy() const { return refusedBusy_; }

    // Called after each status report taken in: the Meter view redraws its panel from Status.
    std::function<void()> RefreshDisp;

private:
    // Both report lengths of the open device, cut to 256; 0 when the device reports none.
    [[nodiscard]] std::size_t InputLength();
    [[nodiscard]] std::size_t OutputLength();
    // Clears the report buffer and puts `id` in front.
    void StartReport(std::uint8_t id);
    // One get-input-report of `id` into the buffer's first `length` bytes.
    [[nodiscard]] bool GetReport(std::uint8_t id, std::size_t length);
    [[nodiscard]] bool SendReport(std::size_t length);
    // The buffer's first `length` bytes, as a reply is read.
    [[nodiscard]] std::span<const std::uint8_t> Reply(std::size_t length) const {
        return std::span(buffer_).first(length);
    }
    // Closes the device after a failed exchange; false, for the exchange to return.
    bool Fail();
    // Opens the chosen meter unless it is open; notes a refusal by the meter's lock.
    [[nodiscard]] bool Open();
    // Whether a transfer went through; notes a meter kept by another program.
    [[nodiscard]] bool Transferred(HidStatus status);

    // One exchange's turn at the meter (its lock held shared); false when refused.
    class Turn;
    // A turn with the device opened and its report length checked: every call's first steps.
    class Exchange;

    MeterLink& link_;
    CTestCtrl& testCtrl_;
    std::array<std::uint8_t, kMaxReportBytes> buffer_{};
    bool refusedBusy_ = false;
};

}  // namespace tessaro
