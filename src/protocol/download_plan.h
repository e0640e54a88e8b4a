#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessaro {

// The arithmetic of a sample download: how many packets, how many samples each carries, the
// percentage shown and the pacing wait before each request.
struct DownloadPlan {
    std::size_t sampleBytes = 0;       // b
    std::size_t samplesPerPacket = 0;  // n = 60 div b
    std::size_t claimed = 0;           // TestRecords the meter reported
    std::size_t total = 0;             // m: the samples that will be fetched (claimed, capped)
    std::size_t packets = 0;

    // True when the meter reported more samples than a record can keep.
    [[nodiscard]] bool Truncated() const { return total < claimed; }
};

struct DownloadStep {
    std::size_t samples = 0;  // k: samples this packet contributes
    std::size_t done = 0;     // samples fetched once this packet is in
    int percent = 0;          // 1..100
};

// Plans a download of `claimed` samples for `deviceType`. The total is capped to the most
// samples a record file of the type keeps, so the samples always fit the download buffer.
// Returns a plan with zero packets for an unknown DeviceType or no samples.
[[nodiscard]] DownloadPlan PlanDownload(std::int32_t deviceType, std::size_t claimed);

// Packet `i` (0-based) of `plan`.
[[nodiscard]] DownloadStep PlanStep(const DownloadPlan& plan, std::size_t i);

// Milliseconds to wait before requesting a packet whose percentage changed (or the last one):
// 100 before the last packet, otherwise 3000 div packets kept within 10..800.
[[nodiscard]] int PacingWaitMs(const DownloadPlan& plan, bool lastPacket);

// "%d%%(%d/%d)" of the step, as the progress window's second line reads.
[[nodiscard]] std::string ProgressText(const DownloadPlan& plan, const DownloadStep& step);

}  // namespace tessaro
