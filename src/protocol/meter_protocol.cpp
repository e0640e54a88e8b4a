/*
 * Runs the exchanges with the meter over its HID device: status, parameter sets, clock and sample
 * packets. An exchange first builds an Exchange, which takes the turn, opens the device and checks
 * the report length, and whose end gives the turn back. Requests and replies share buffer_, so a
 * reply must be used before the next StartReport. A failed transfer closes the device through
 * Fail, while success leaves it open. refusedBusy_ tells a refusal because of another program from
 * other failures.
 */
#include "protocol/meter_protocol.h"

#include <algorithm>
#include <cstring>

#include "link/clock.h"
#include "link/meter_link.h"
#include "model/byte_order.h"
#include "model/device_time.h"
#include "model/test_ctrl.h"
#include "protocol/report_codec.h"

namespace tessaro {

MeterProtocol::MeterProtocol(MeterLink& link, CTestCtrl& testCtrl)
    : link_(link), testCtrl_(testCtrl) {}

class MeterProtocol::Turn {
public:
    // Every new turn sets refusedBusy_ afresh, so the flag speaks of the latest exchange only.
    // Open and Transferred can still raise it later in the same exchange.
    explicit Turn(MeterProtocol& protocol)
        : protocol_(protocol), granted_(protocol.link_.BeginExchange()) {
        protocol_.refusedBusy_ = !granted_;
    }
    ~Turn() {
        if (granted_)
            protocol_.link_.EndExchange();
    }
    // A copy would call EndExchange a second time for one granted turn.
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    explicit operator bool() const { return granted_; }

private:
    MeterProtocol& protocol_;
    bool granted_;
};

// The opening steps of every exchange: the meter's turn (its lock held shared for the scope),
// the chosen meter opened, and an input report of at least `least` bytes. Any step that fails
// leaves it not ready; a failure after the turn was granted closes the device first.
class MeterProtocol::Exchange {
public:
    Exchange(MeterProtocol& protocol, std::size_t least) : turn_(protocol) {
        if (!turn_)
            return;
        if (!protocol.Open()) {
            (void)protocol.Fail();
            return;
        }
        length_ = protocol.InputLength();
        if (length_ < least) {
            (void)protocol.Fail();
            return;
        }
        ready_ = true;
    }
    explicit operator bool() const { return ready_; }
    // The open device's input report length, cut to 256.
    [[nodiscard]] std::size_t Length() const { return length_; }

private:
    // Lives as long as the Exchange, so a `return Fail()` inside an exchange closes the device
    // before the turn is given back.
    Turn turn_;
    std::size_t length_ = 0;
    bool ready_ = false;
};

// The length sizes the spans taken over buffer_, hence the upper limit.
std::size_t MeterProtocol::InputLength() {
    return std::min<std::size_t>(
        link_.Library().HidDevice_GetInputReportBufferLength(link_.DeviceHandle()),
        kMaxReportBytes);
}

std::size_t MeterProtocol::OutputLength() {
    return std::min<std::size_t>(
        link_.Library().HidDevice_GetOutputReportBufferLength(link_.DeviceHandle()),
        kMaxReportBytes);
}

// Clears the whole buffer so that no bytes of the previous report go out in the unused part of
// this one. Call it before filling in other fields, as it would wipe them.
void MeterProtocol::StartReport(std::uint8_t id) {
    buffer_.fill(0);
    buffer_[report::kReportIdOffset] = id;
}

bool MeterProtocol::Open() {
    if (link_.EnsureOpen())
        return true;
    refusedBusy_ = link_.LockRefused();
    return false;
}

bool MeterProtocol::Transferred(HidStatus status) {
    // The peer that serves the meter kept it for another program: nothing reached the meter.
    if (status == kHidMeterBusy)
        refusedBusy_ = true;
    return status == kHidSuccess;
}

// The id goes into the buffer first because the library takes from there which report to fetch;
// the reply then lands in the same buffer.
bool MeterProtocol::GetReport(std::uint8_t id, std::size_t length) {
    StartReport(id);
    return Transferred(link_.Library().HidDevice_GetInputReport_Control(
        link_.DeviceHandle(), std::span(buffer_).first(length)));
}

bool MeterProtocol::SendReport(std::size_t length) {
    return Transferred(link_.Library().HidDevice_SetOutputReport_Interrupt(
        link_.DeviceHandle(), std::span(buffer_).first(length)));
}

// Returns false so that an exchange can close the device and report failure in one statement.
bool MeterProtocol::Fail() {
    link_.CloseDevice();
    return false;
}

bool MeterProtocol::QueryStatus() {
    // A device whose reports cannot hold the status fails here instead of being read past.
    const Exchange exchange(*this, report::kStatusReplyBytes);
    if (!exchange)
        return false;
    const std::size_t length = exchange.Length();
    if (!GetReport(report::kStatus, length))
        return Fail();
    const auto status = report::DecodeStatusReply(Reply(length), link_.DeviceType());
    if (!status)
        return Fail();
    // Stored only after the whole reply was decoded, so a failed query leaves the previous status
    // in place.
    testCtrl_.Status = *status;
    testCtrl_.StatusValid = 1;
    // Called while the exchange is still in scope: the turn is held and the device open during the
    // callback.
    if (RefreshDisp)
        RefreshDisp();
    return true;
}

// `block` is assigned only once all packets are in, so a failure midway leaves the caller's copy
// as it was.
bool MeterProtocol::ReadParams(int mode, MeterParam& block) {
    const Exchange exchange(*this, report::kPacketReplyBytes);
    if (!exchange)
        return false;
    const std::size_t length = exchange.Length();
    if (mode == kStopAndReadRecordParam) {
        // Exchange has checked the input report length only, so the output length needs its own
        // check before sending.
        const std::size_t out = OutputLength();
        if (out < report::kStopRecordingBytes)
            return Fail();
        StartReport(report::kStopRecording);
        buffer_[report::kStopArgumentOffset] = 0;
        if (!SendReport(out))
            return Fail();
    }
    // Any mode other than kReadSetParam reads set 2, whether or not a stop was sent first.
    const std::uint8_t id = mode == kReadSetParam ? report::kParamSet1 : report::kParamSet2;
    report::ParamImage image{};
    for (std::uint8_t packet = 0; packet < report::kParamPackets; ++packet) {
        bool taken = false;
        // A reply names the packet it carries, and one with another number is dropped and asked
        // for again: while packet 1 is awaited, a repeat of packet 0 costs one attempt. A failed
        // transfer is not retried.
        for (int attempt = 0; attempt < kReplyAttempts && !taken; ++attempt) {
            if (!GetReport(id, length))
                return Fail();
            const std::span<const std::uint8_t> reply = Reply(length);
            if (report::ParamReplyPacket(reply) == packet) {
                report::TakeParamPacket(image, packet, reply);
                taken = true;
            }
        }
        if (!taken)
            return Fail();
    }
    block = report::ParamFromImage(image, link_.DeviceType());
    return true;
}

// Moves the link to `path` and compares the serial number in parameter set 1 there with the chosen
// meter's. On a match the link stays at the new path; otherwise it goes back to the old one.
bool MeterProtocol::ConfirmReturnAt(const std::string& path) {
    // An empty serial is turned away because it would match any block whose serial is empty too.
    if (link_.Connected() != 1 || link_.DeviceSerial().empty())
        return false;
    const std::string chosenPath = link_.DevicePath();
    link_.MoveTo(path);
    MeterParam block;
    if (ReadParams(kReadSetParam, block) && block.SerialNumber() == link_.DeviceSerial())
        return true;
    link_.MoveTo(chosenPath);
    return false;
}

bool MeterProtocol::WriteParams(MeterParam& block) {
    // A report too short for a whole packet would send the block cut off and report success.
    const Exchange exchange(*this, report::kWriteParamsBytes);
    if (!exchange)
        return false;
    const std::size_t length = exchange.Length();
    // Stamped before the image is built, so the caller's block carries the same time as the
    // packets. The stamp stays in it even when a send fails.
    block.SetSettingTime(ToDeviceTime(link_.GetClock().Now()));
    const report::ParamImage image = report::ImageOfParam(block, link_.DeviceType());
    for (std::uint8_t packet = 0; packet < report::kParamPackets; ++packet) {
        StartReport(report::kWriteParams);
        buffer_[report::kPacketNumberOffset] = packet;
        std::memcpy(&buffer_[report::kParamPacketOffset],
                    image.data() + report::kParamPacketBytes * packet, report::kParamPacketBytes);
        if (!SendReport(length))
            return Fail();
    }
    return true;
}

bool MeterProtocol::SetClock(std::uint16_t clockAux) {
    const Exchange exchange(*this, 0);
    if (!exchange)
        return false;
    if (!link_.Library().HidDevice_IsOpened(link_.DeviceHandle()))
        return false;
    const std::size_t length = exchange.Length();
    if (length < report::kSetClockBytes)
        return Fail();
    StartReport(report::kSetClock);
    // The time is taken after the device was opened, so a slow opening does not make it late. It
    // goes out high byte first: 0x01020304 as 01 02 03 04.
    StoreBE32(&buffer_[report::kClockTimeOffset], ToDeviceTime(link_.GetClock().Now()));
    StoreBE16(&buffer_[report::kClockAuxOffset], clockAux);
    if (!SendReport(length))
        return Fail();
    return true;
}

bool MeterProtocol::ReadDataPacket(std::uint16_t packetNumber, std::span<std::uint8_t> samples) {
    const Exchange exchange(*this, report::kPacketReplyBytes);
    if (!exchange)
        return false;
    // Only whole samples are copied: where 60 data bytes hold 8-byte samples, 7 fit and 56 bytes
    // are taken.
    const std::size_t bytes =
        report::SamplesPerPacket(link_.DeviceType()) * report::BytesPerSample(link_.DeviceType());
    // `samples` needs room for a full packet even when the last one contributes fewer samples. A
    // size of zero fails here, as the copy below would otherwise report success with nothing.
    if (bytes == 0 || samples.size() < bytes)
        return Fail();
    const std::size_t out = OutputLength();
    const std::size_t length = exchange.Length();
    if (out < report::kRequestDataBytes)
        return Fail();
    StartReport(report::kRequestData);
    StoreBE16(&buffer_[report::kDataRequestOffset], packetNumber);
    if (!SendReport(out))
        return Fail();
    // The request was sent once; only the reply is asked for again. Each not-ready reply uses up
    // an attempt, and running out of them counts as a failure.
    for (int attempt = 0; attempt < kReplyAttempts; ++attempt) {
        if (!GetReport(report::kData, length))
            return Fail();
        if (!report::IsNotReadyReply(Reply(length))) {
            std::memcpy(samples.data(), &buffer_[report::kPacketDataOffset], bytes);
            return true;
        }
    }
    return Fail();
}

}  // namespace tessaro
