#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/sim_meter.h"
#include "uhid_device.h"

namespace tessaro::uhid {

// What a meter on uhid does besides answering: the ways a real meter goes away or goes quiet.
struct UhidMeterFaults {
    std::uint32_t unplugAfterPackets = 0;  // pulled out right after this many data packets
    std::uint32_t unplugAfterReports = 0;  // pulled out right after this many answered reports
    std::optional<std::uint32_t> replugAfterMs;     // plugged in again this long after
    std::optional<std::uint32_t> muteAfterReports;  // then leaves every request unanswered
    std::uint32_t latencyMs = 0;  // each answer takes this long, as a slow meter's would
};

// What went over the device, for the summary printed at the end.
struct UhidMeterCounts {
    std::uint32_t inputReports = 0;   // get-report requests answered
    std::uint32_t outputReports = 0;  // output reports taken on the interrupt path
    std::uint32_t setReports = 0;     // output reports that came as a control SET_REPORT
    std::uint32_t refused = 0;        // requests for a report the meter does not have
    std::uint32_t unanswered = 0;     // requests left to time out
    std::uint32_t dataPackets = 0;
    std::uint32_t plugs = 0;
};

// One simulated meter behind a uhid device: the simulator's firmware model answers the kernel's
// get-report requests and takes the output reports, so the replies are the socket simulator's.
class UhidMeter {
public:
    using SteadyClock = std::chrono::steady_clock;

    UhidMeter(sim::SimMeterConfig config, tessaro::Clock& clock, UhidMeterFaults faults);

    [[nodiscard]] bool Plug(std::string& error);
    [[nodiscard]] const UhidDevice& Device() const { return device_; }
    [[nodiscard]] const sim::SimMeterConfig& Config() const { return meter_.Config(); }
    [[nodiscard]] const UhidMeterCounts& Counts() const { return counts_; }
    // When the meter is due to be plugged in again, while it is out.
    [[nodiscard]] std::optional<SteadyClock::time_point> ReplugDue() const { return replugDue_; }

    // Reads and answers one request of the kernel; false when the device could not be read.
    bool Serve();

private:
    void AnswerGetReport(const UhidRequest& request);
    void AfterAnswer(bool dataPacket);

    sim::SimMeter meter_;
    UhidMeterFaults faults_;
    UhidDevice device_;
    UhidMeterCounts counts_;
    std::uint32_t answered_ = 0;
    std::optional<SteadyClock::time_point> replugDue_;
};

}  // namespace tessaro::uhid
