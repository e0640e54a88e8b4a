/*
 * Turns polled readings into numbered batches of samples on a fixed time grid and hands them to
 * the archive writer. A reading's slot comes from the elapsed tick, not from the wall clock, so a
 * sample's time is the start instant plus a whole number of steps. Reading opens a recording
 * through Begin when none is open, Append queues samples, and Commit moves the queue into a batch
 * and may close the recording. AfterPoll decides whether the queue can wait for another poll.
 */
#include "monitor/live_recorder.h"

#include <cmath>
#include <random>

#include "archive/live_recording.h"
#include "model/device_time.h"
#include "model/interval_unit.h"
#include "model/record_data.h"
#include "model/record_file.h"
#include "model/sample_times.h"
#include "monitor/live_archive_writer.h"
#include "report/record_list.h"

namespace tessaro {

namespace {

// The interval as a record's parameters hold it: a value up to 255 in seconds, minutes or hours.
std::optional<std::pair<std::uint8_t, IntervalUnit>> IntervalOf(double seconds) {
    // NaN and infinity are turned away before the cast below. The tests then go from the finest
    // unit to the coarsest: 255 stays in seconds, 300 becomes 5 minutes, 18000 is 300 minutes and
    // so becomes 5 hours, and 256 fits no unit.
    if (!std::isfinite(seconds) || seconds < 1 || seconds != std::floor(seconds))
        return std::nullopt;
    const auto s = static_cast<long long>(seconds);
    if (s <= 255)
        return std::pair{static_cast<std::uint8_t>(s), IntervalUnit::Second};
    if (s % 60 == 0 && s / 60 <= 255)
        return std::pair{static_cast<std::uint8_t>(s / 60), IntervalUnit::Minute};
    if (s % 3600 == 0 && s / 3600 <= 255)
        return std::pair{static_cast<std::uint8_t>(s / 3600), IntervalUnit::Hour};
    return std::nullopt;
}

std::string NewToken() {
    std::random_device random;
    std::string token;
    constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 32; ++i)
        token.push_back(kHex[random() & 15]);
    return token;
}

// Both times are widened to signed 64 bits before the subtraction, so a device time behind `wall`
// gives a negative offset instead of wrapping.
long ZoneOffset(std::time_t wall) {
    return static_cast<long>(static_cast<std::int64_t>(ToDeviceTime(wall)) -
                             static_cast<std::int64_t>(wall));
}

}  // namespace

std::string LiveRecorder::IntervalProblem(double seconds) {
    if (IntervalOf(seconds))
        return {};
    return "a recording's interval is a whole number of seconds from 1 to 255 (or of minutes or "
           "hours up to 255)";
}

LiveRecorder::LiveRecorder(LiveArchiveWriter& writer, Settings settings)
    : writer_(writer), settings_(std::move(settings)) {
    // An interval no record can hold falls back to one second instead of failing; a caller that
    // wants to refuse it asks IntervalProblem first.
    const auto interval = IntervalOf(settings_.intervalSeconds)
                              .value_or(std::pair{std::uint8_t{1}, IntervalUnit::Second});
    settings_.param.SetIntervalValue(interval.first);
    settings_.param.SetIntervalUnit(static_cast<std::uint8_t>(interval.second));
    settings_.param.SetTestRecords(0);
    stepMs_ = std::int64_t{SampleStep(settings_.param)} * 1000;
    // A record without samples, filled only to learn how many decimals this device type and these
    // parameters give a value.
    RecordData shape;
    shape.deviceType = settings_.deviceType;
    shape.header.SetParam(settings_.param);
    decimals_ = FillRecords(shape, std::nullopt).valueDecimals;
    if (settings_.commitMs == 0)
        settings_.commitMs = 1;
}

LiveRecorder::~LiveRecorder() {
    Close();
}

void LiveRecorder::Begin(std::time_t wall, std::int64_t elapsedMs) {
    MeterParam param = settings_.param;
    param.SetStartTime(ToDeviceTime(wall));
    std::vector<std::uint8_t> header =
        BuildRecordFile(settings_.deviceType, static_cast<std::uint32_t>(wall), param, {});
    if (const auto magic = RecordMagic(settings_.deviceType))
        std::copy(magic->begin(), magic->end(), header.begin());
    token_ = NewToken();
    open_ = true;
    startElapsedMs_ = elapsedMs;
    // Read back from the parameter set rather than taken from `wall`, so the sample times start
    // from the same value as the header.
    startInstant_ = FromDeviceTime(param.StartTime());
    startOffset_ = ZoneOffset(wall);
    // The numbering starts over with each recording, while recordings_ and samples_ keep counting.
    // Marks queued before the start stay queued and go out with this recording's first batch.
    nextSlot_ = 0;
    batchNumber_ = 0;
    firstSeq_ = 0;
    ++recordings_;
    writer_.Send(LiveEntry{archive::LiveStart{std::move(header), token_, settings_.who}});
}

void LiveRecorder::Reading(std::time_t wall, std::int64_t elapsedMs, double shown) {
    if (!std::isfinite(shown))
        return;
    if (open_) {
        // With a step of 1000 ms, 2400 ms rounds to slot 2 and 2600 ms to slot 3. If slot 2 is the
        // next one due, a reading in slot 3 has one slot filled before it, and one in slot 4 ends
        // the recording.
        const double slots =
            static_cast<double>(elapsedMs - startElapsedMs_) / static_cast<double>(stepMs_);
        const auto slot = static_cast<std::int64_t>(std::llround(slots));
        if (ZoneOffset(wall) != startOffset_) {
            // The recording's times are the zone's wall clock; a new offset starts a new one.
            Commit(true);
        } else if (slot < nextSlot_) {
            return;  // a second reading within a slot already taken
        } else if (slot > nextSlot_ + kLateSlots) {
            Commit(true);  // polls missed: never samples glued across the hole
        } else {
            // A poll that came late by less than an interval (the window's timer polls on
            // whole seconds): the slot it missed holds the reading before, as the meter's
            // display did.
            while (nextSlot_ < slot)
                Append(lastValue_);
        }
    }
    // A commit that closes also clears open_, so the reading that ended the old recording becomes
    // the first sample of the new one.
    if (!open_)
        Begin(wall, elapsedMs);
    if (!firstPendingMs_)
        firstPendingMs_ = elapsedMs;
    Append(archive::SampleRowValue(shown, decimals_));
}

void LiveRecorder::Append(double value) {
    const std::int64_t slot = nextSlot_++;
    // The division is exact, because stepMs_ was made from whole seconds.
    pending_.emplace_back(startInstant_ + slot * (stepMs_ / 1000), value);
    lastValue_ = value;
    ++samples_;
}

void LiveRecorder::Gap(std::time_t wall, const std::string& why) {
    if (!open_)
        return;
    // nextSlot_ is the slot still to be filled, so the last sample sits one before it. Begin is
    // followed at once by Append, so an open recording has at least one sample.
    const std::int64_t last = startInstant_ + (nextSlot_ - 1) * (stepMs_ / 1000);
    marks_.push_back({last, std::max<std::int64_t>(last, wall), "No reading: " + why});
    Commit(true);
}

void LiveRecorder::Mark(std::time_t wall, const std::string& note) {
    marks_.push_back({wall, wall, note});
}

void LiveRecorder::AfterPoll(std::int64_t elapsedMs) {
    if (!open_ || (!firstPendingMs_ && marks_.empty()))
        return;
    // The next poll comes one interval later: commit now if waiting for it would pass the bound.
    const std::int64_t since = firstPendingMs_ ? elapsedMs - *firstPendingMs_ : 0;
    // With commitMs at 10000 and a step of 1000, a sample waiting since 0 is committed at 9000,
    // because 9000 + 1000 reaches the bound. A waiting mark is committed at once.
    if (since + stepMs_ >= settings_.commitMs || marks_.size() > 0)
        Commit(false);
}

// Does nothing without an open recording, so Close may follow Gap or another Close. A closing
// batch is sent even when it has no samples, since it carries the close itself.
void LiveRecorder::Commit(bool close) {
    if (!open_)
        return;
    archive::LiveBatch batch;
    batch.number = batchNumber_++;
    batch.firstSeq = firstSeq_;
    batch.samples = std::move(pending_);
    batch.marks = std::move(marks_);
    batch.close = close;
    batch.who = settings_.who;
    // Counted from the batch, because pending_ has been moved from by now.
    firstSeq_ += static_cast<std::int64_t>(batch.samples.size());
    pending_.clear();
    marks_.clear();
    firstPendingMs_.reset();
    if (close)
        open_ = false;
    writer_.Send(LiveEntry{LiveEntry::Append{token_, std::move(batch)}});
}

void LiveRecorder::Flush() {
    if (open_ && (!pending_.empty() || !marks_.empty()))
        Commit(false);
}

void LiveRecorder::Close() {
    Commit(true);
}

}  // namespace tessaro
