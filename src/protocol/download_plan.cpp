/*
 * Turns a device type and a claimed sample count into packet counts, then derives each packet's
 * share, percentage and pacing from that plan. PlanDownload comes first; the other functions only
 * read its result.
 */
#include "protocol/download_plan.h"

#include <algorithm>
#include <cstdio>

#include "model/device_type.h"
#include "protocol/report_codec.h"

namespace tessaro {

DownloadPlan PlanDownload(std::int32_t deviceType, std::size_t claimed) {
    DownloadPlan plan;
    plan.claimed = claimed;
    const RecordTypeInfo* type = RecordTypeOf(deviceType);
    if (type == nullptr)
        return plan;
    plan.sampleBytes = type->sampleBytes;
    plan.samplesPerPacket = report::kPacketDataBytes / type->sampleBytes;
    plan.total = std::min(claimed, type->mostSamples);
    // Rounds up: 70 samples at 30 per packet give 99 / 30 = 3 packets.
    plan.packets = (plan.total + plan.samplesPerPacket - 1) / plan.samplesPerPacket;
    return plan;
}

// `i` must be below plan.packets; an empty plan would divide by zero here.
DownloadStep PlanStep(const DownloadPlan& plan, std::size_t i) {
    DownloadStep step;
    const std::size_t n = plan.samplesPerPacket;
    step.samples = n;
    if (i + 1 == plan.packets) {
        const std::size_t rest = plan.total % n;
        step.samples = rest == 0 ? n : rest;
    }
    step.done = i * n + step.samples;
    double pct = static_cast<double>(step.done) / static_cast<double>(plan.total) * 100.0 + 0.5;
    // Keeps an early step visible: 1 of 1000 gives 0.6, which would otherwise show as 0.
    pct = std::clamp(pct, 1.0, 100.0);
    step.percent = static_cast<int>(pct);
    return step;
}

int PacingWaitMs(const DownloadPlan& plan, bool lastPacket) {
    if (lastPacket)
        return 100;
    if (plan.packets == 0)
        return 10;
    // 100 packets wait 30 ms each; 2 would give 1500, cut to 800.
    const auto wait = static_cast<long long>(3000 / plan.packets);
    return static_cast<int>(std::clamp(wait, 10LL, 800LL));
}

std::string ProgressText(const DownloadPlan& plan, const DownloadStep& step) {
    char text[64];
    std::snprintf(text, sizeof text, "%d%%(%zu/%zu)", step.percent, step.done, plan.total);
    return text;
}

}  // namespace tessaro
