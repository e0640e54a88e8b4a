#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_types.h"
#include "model/meter_param.h"

namespace tessaro {

class LiveArchiveWriter;

// Logs a meter's live readings into the archive as live recordings: the meter's parameters with
// the PC's start time and the refresh interval as the recording's, one sample per interval, for
// as long as it runs. What it takes is committed at least every `commitMs` (a kill loses at most
// that much). A recording is a run of readings without a hole: a gap (the meter gone, polls
// missed for two intervals or more, the zone's offset changed) ends it with a mark and the next
// reading starts another. A poll late by less than an interval leaves one slot that keeps the
// reading before it.
class LiveRecorder {
public:
    struct Settings {
        std::int32_t deviceType = 0;
        MeterParam param;  // the meter's parameter set (serial number, units, limits)
        std::uint32_t intervalSeconds = 1;
        std::string who;
        std::uint32_t commitMs = 10000;
    };

    // Why a recording cannot have this interval (a record holds up to 255 seconds, minutes or
    // hours); empty when it can.
    [[nodiscard]] static std::string IntervalProblem(double seconds);

    LiveRecorder(LiveArchiveWriter& writer, Settings settings);
    ~LiveRecorder();
    LiveRecorder(const LiveRecorder&) = delete;
    LiveRecorder& operator=(const LiveRecorder&) = delete;

    // A reading: the wall-clock time, the time on the monotonic tick that paces the polls, and
    // the value in the unit the meter shows.
    void Reading(std::time_t wall, std::int64_t elapsedMs, double shown);
    // No reading: the recording ends here, with a mark saying why.
    void Gap(std::time_t wall, const std::string& why);
    // An event mark (an alarm) at `wall` in the recording being written (or the next one).
    void Mark(std::time_t wall, const std::string& note);
    // After each poll: commits when the oldest reading not committed would pass `commitMs`.
    void AfterPoll(std::int64_t elapsedMs);
    // Commits what waits now (for a caller whose polls may stop, e.g. Auto Refresh turned off).
    void Flush();
    // Commits what is left and closes the recording.
    void Close();

    [[nodiscard]] bool Recording() const { return open_; }
    // The token of the recording being written (the writer knows its archive id).
    [[nodiscard]] const std::string& Token() const { return token_; }
    [[nodiscard]] long long Recordings() const { return recordings_; }
    [[nodiscard]] long long Samples() const { return samples_; }

private:
    // Slots a late poll may leave that take the reading before.
    static constexpr std::int64_t kLateSlots = 1;

    void Begin(std::time_t wall, std::int64_t elapsedMs);
    void Append(double value);
    void Commit(bool close);

    LiveArchiveWriter& writer_;
    Settings settings_;
    int decimals_ = 1;
    std::int64_t stepMs_ = 1000;

    bool open_ = false;
    std::string token_;
    std::int64_t startElapsedMs_ = 0;
    std::int64_t startInstant_ = 0;
    long startOffset_ = 0;  // the zone's offset at the start
    std::int64_t nextSlot_ = 0;
    std::int64_t batchNumber_ = 0;
    std::int64_t firstSeq_ = 0;
    std::optional<std::int64_t> firstPendingMs_;
    std::vector<std::pair<std::int64_t, double>> pending_;
    double lastValue_ = 0;
    std::vector<archive::LiveMark> marks_;
    long long recordings_ = 0;
    long long samples_ = 0;
};

}  // namespace tessaro
