/*
 * Answers the kernel's requests to a uhid device from a simulated meter, and can pull that device
 * out or go quiet on cue. Serve takes one request per call, and whatever gets answered ends in
 * AfterAnswer, which counts it and decides on unplugging. The counters and the simulated meter
 * outlive an unplug, so a replugged device carries on from them.
 */
#include "uhid_meter.h"

#include <algorithm>
#include <iostream>
#include <thread>
#include <vector>

#include "link/hid_library.h"
#include "meter_descriptor.h"
#include "protocol/report_codec.h"

namespace tessaro::uhid {

namespace {

// A data packet of sixty 0xFF bytes says "not ready"; only real packets count.
bool HoldsData(const std::vector<std::uint8_t>& reply) {
    // The reply must reach the data offset, which is why the caller checks for a data report
    // first.
    return std::any_of(reply.begin() + report::kPacketDataOffset, reply.end(),
                       [](std::uint8_t b) { return b != 0xFF; });
}

}  // namespace

UhidMeter::UhidMeter(sim::SimMeterConfig config, tessaro::Clock& clock, UhidMeterFaults faults)
    : meter_(std::move(config), clock), faults_(faults) {}

bool UhidMeter::Plug(std::string& error) {
    // Cleared before the device is created, so the main loop does not retry a replug that failed.
    replugDue_.reset();
    UhidDeviceIdentity identity;
    identity.name = meter_.Config().product;
    identity.uniq = meter_.Config().serialNumber;
    identity.vendorId = kMeterVendorId;
    identity.productId = kMeterProductId;
    identity.descriptor = MeterReportDescriptor();
    if (!device_.Plug(identity, error))
        return false;
    ++counts_.plugs;
    std::cerr << "tessaro-uhid-meter: \"" << identity.name << "\" plugged in\n";
    return true;
}

bool UhidMeter::Serve() {
    const std::optional<UhidRequest> request = device_.Read();
    if (!request)
        return false;
    // A slow meter keeps the kernel (and so the program asking) waiting; the uhid driver gives
    // a get-report 5 s, so a latency well below that only stretches an exchange out.
    if (faults_.latencyMs != 0 && request->kind != UhidRequest::Kind::Other)
        std::this_thread::sleep_for(std::chrono::milliseconds(faults_.latencyMs));
    switch (request->kind) {
        case UhidRequest::Kind::GetReport:
            AnswerGetReport(*request);
            break;
        case UhidRequest::Kind::Output:
            ++counts_.outputReports;
            if (!meter_.SetOutputReport(request->data))
                ++counts_.refused;
            // A refused output report counts as answered too and moves the mute and unplug limits.
            AfterAnswer(false);
            break;
        case UhidRequest::Kind::SetReport: {
            ++counts_.setReports;
            const bool taken = meter_.SetOutputReport(request->data);
            device_.AnswerSetReport(request->requestId, taken);
            AfterAnswer(false);
            break;
        }
        case UhidRequest::Kind::Other:
            break;
    }
    return true;
}

void UhidMeter::AnswerGetReport(const UhidRequest& request) {
    // With a limit of 3, get-reports pass while answered_ is 0, 1 or 2. Output reports raise
    // answered_ as well.
    if (faults_.muteAfterReports && answered_ >= *faults_.muteAfterReports) {
        ++counts_.unanswered;
        return;
    }
    const std::size_t length = request.inputReport ? InputReportBytes(request.reportId) : 0;
    std::vector<std::uint8_t> reply(length);
    if (length != 0)
        reply[report::kReportIdOffset] = request.reportId;
    // Length 0 stops here, before the meter is handed an empty buffer. The empty reply reports a
    // failure, and answered_ stays as it was.
    if (length == 0 || !meter_.GetInputReport(reply)) {
        ++counts_.refused;
        device_.AnswerGetReport(request.requestId, {});
        return;
    }
    ++counts_.inputReports;
    device_.AnswerGetReport(request.requestId, reply);
    AfterAnswer(request.reportId == report::kData && HoldsData(reply));
}

void UhidMeter::AfterAnswer(bool dataPacket) {
    ++answered_;
    if (dataPacket)
        ++counts_.dataPackets;
    // A replug does not reset the counters, so a limit once met does not fire again: with 2
    // packets, the third compares 3 with 2.
    const bool unplug =
        (dataPacket && faults_.unplugAfterPackets != 0 &&
         counts_.dataPackets == faults_.unplugAfterPackets) ||
        (faults_.unplugAfterReports != 0 && answered_ == faults_.unplugAfterReports);
    if (!unplug)
        return;
    device_.Unplug();
    std::cerr << "tessaro-uhid-meter: \"" << meter_.Config().product << "\" pulled out\n";
    if (faults_.replugAfterMs)
        replugDue_ = SteadyClock::now() + std::chrono::milliseconds(*faults_.replugAfterMs);
}

}  // namespace tessaro::uhid
