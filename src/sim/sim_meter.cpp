/*
 * Plays the device side of the meter's HID reports: output reports change its state, and input
 * reports are built from that state. Time is not driven by a thread; CatchUp takes the samples
 * that have come due whenever the meter is asked something. setParam_ holds the parameters last
 * written, and recordParam_ is the copy a recording runs under, with its own start time, count and
 * alarm flags. A parameter write takes effect when its last packet follows packet 0. Data is read
 * by naming a packet in an output report and then fetching it with input reports.
 */
#include "sim/sim_meter.h"

#include <algorithm>
#include <cstring>

#include "link/clock.h"
#include "model/byte_order.h"
#include "model/device_time.h"
#include "model/interval_unit.h"
#include "model/meter_profile.h"
#include "protocol/report_codec.h"

namespace tessaro::sim {

using namespace report;  // the report ids and layouts the meter answers to

namespace {

// A reading the status report carries at offset 8 for the sound meter; the program does not
// decode it.
constexpr std::size_t kSecondNoiseValue = 8;

// The interval as the meter's value and unit: seconds up to 255, else minutes, else hours.
void SetInterval(MeterParam& param, std::uint32_t seconds) {
    // Zero counts as one second, so the stored step count is at least 1.
    seconds = std::max<std::uint32_t>(seconds, 1);
    constexpr std::uint32_t kMostSteps = 255;
    const std::uint32_t minute = SecondsPerStep(IntervalUnit::Minute);
    const std::uint32_t hour = SecondsPerStep(IntervalUnit::Hour);
    IntervalUnit unit = IntervalUnit::Hour;
    // The finest unit that holds the interval exactly wins: 90 stays 90 seconds, 600 becomes 10
    // minutes, and 36000, which would be 600 minutes, becomes 10 hours. An interval that is not
    // whole minutes stays in seconds whatever its size.
    if (seconds <= kMostSteps || seconds % minute != 0) {
        unit = IntervalUnit::Second;
    } else if (seconds / minute <= kMostSteps || seconds % hour != 0) {
        unit = IntervalUnit::Minute;
    }
    // The count has one byte, so what does not fit is capped: 301 seconds are stored as 255.
    const std::uint32_t steps = std::min(seconds / SecondsPerStep(unit), kMostSteps);
    param.SetIntervalValue(static_cast<std::uint8_t>(steps));
    param.SetIntervalUnit(static_cast<std::uint8_t>(unit));
}

}  // namespace

// The other members read config_, because the parameter has been moved from. Status readings come
// from a generator of their own, so polling the status does not change which samples a recording
// gets.
SimMeter::SimMeter(SimMeterConfig config, Clock& clock)
    : config_(std::move(config)),
      profile_(&MeterProfileOr(config_.deviceType, kSoundMeter)),
      clock_(clock),
      generator_(config_.deviceType, config_.seed),
      live_(config_.deviceType, config_.seed ^ 0x5EED5EEDu) {
    // The two bases belong together: device time is timeBase_ plus the seconds elapsed since
    // tickBase_.
    tickBase_ = clock_.TickMs();
    timeBase_ = config_.startDeviceTime != 0 ? config_.startDeviceTime : ToDeviceTime(clock_.Now());

    // Stored samples imply parameters, since a recording is described by a copy of them.
    if (config_.hasParameters || config_.storedSamples > 0) {
        const SimulatedSetup& setup = profile_->simulated;
        setParam_.SetAddress(1);
        setParam_.SetSerialNumber(config_.serialNumber.empty() ? setup.serialNumber
                                                               : config_.serialNumber);
        setParam_.SetTestName(setup.testName);
        // Without stored samples the total is 1000; with them, the block below sets it to their
        // exact number.
        setParam_.SetTotalRecords(std::max<std::uint16_t>(config_.storedSamples, 1000));
        SetInterval(setParam_, config_.intervalSeconds);
        setParam_.SetWorkLed(1);
        if (Noise()) {
            setParam_.SetSampleLevel(0);
            setParam_.SetNoiseAlarmLow(static_cast<std::uint16_t>(setup.alarmLow));
            setParam_.SetNoiseAlarmHigh(static_cast<std::uint16_t>(setup.alarmHigh));
            setParam_.SetNoiseLevel(0);
        } else {
            setParam_.SetLuxAlarmLow(setup.alarmLow);
            setParam_.SetLuxAlarmHigh(setup.alarmHigh);
            setParam_.SetLuxUnit(0);
        }
        setParam_.SetAlarmMode(1);
        setParam_.SetStartMode(1);
        hasSetParam_ = true;
    }
    if (config_.storedSamples > 0) {
        // Read back from the parameters rather than the config, because SetInterval may have
        // capped it.
        const std::uint32_t interval = IntervalSeconds(setParam_);
        // With 600 samples at 60 seconds the span is 36000 seconds: the recording starts that long
        // before the present device time, and its last sample falls exactly on it.
        const std::uint32_t span = interval * config_.storedSamples;
        setParam_.SetTotalRecords(config_.storedSamples);
        setParam_.SetSettingTime(timeBase_ - span - 30);
        // Must come before the samples are taken: TakeSample reads the interval and the alarm
        // limits from recordParam_ and keeps the count there. recording_ stays false, so this
        // recording counts as finished.
        recordParam_ = setParam_;
        recordParam_.SetStartTime(timeBase_ - span);
        for (std::uint32_t k = 1; k <= config_.storedSamples; ++k)
            TakeSample(recordParam_.StartTime() + k * interval);
        hasRecordParam_ = true;
    }
}

// An interval value of zero counts as one step, which keeps CatchUp from dividing by zero.
std::uint32_t SimMeter::IntervalSeconds(const MeterParam& param) const {
    return std::max<std::uint32_t>(param.IntervalValue(), 1) *
           SecondsPerStep(CountingUnitOf(param.IntervalUnit()));
}

// Whole seconds only: 2500 ms after the base was set, the meter shows base + 2.
std::uint32_t SimMeter::DeviceTime() {
    return timeBase_ + (clock_.TickMs() - tickBase_) / 1000;
}

// Bit 0 says that parameters are set and bit 1 that a recording exists, so a meter with both
// reports 3.
std::uint8_t SimMeter::ParamFlags() const {
    return static_cast<std::uint8_t>((hasSetParam_ ? 1 : 0) | (hasRecordParam_ ? 2 : 0));
}

// Catches up first, because the recording may have filled up and ended since the last call.
bool SimMeter::Recording() {
    CatchUp();
    return recording_;
}

std::uint16_t SimMeter::RecordCount() {
    CatchUp();
    return static_cast<std::uint16_t>(samples_.size());
}

// The reference is to the meter's own list, which later calls may extend or clear.
const std::vector<std::uint32_t>& SimMeter::Samples() {
    CatchUp();
    return samples_;
}

std::vector<std::uint8_t> SimMeter::SampleBytes() {
    CatchUp();
    const std::size_t b = profile_->record.sampleBytes;
    std::vector<std::uint8_t> bytes(samples_.size() * b);
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        // Samples go low byte first, unlike the numbers in the status and parameter reports: 600
        // (0x0258) becomes 58 02. Any width other than 2 is written as 3 bytes.
        if (b == 2)
            StoreLE16(&bytes[i * 2], static_cast<std::uint16_t>(samples_[i]));
        else
            StoreLE24(&bytes[i * 3], samples_[i]);
    }
    return bytes;
}

// Copies the parameters, so the recording keeps its own set, and discards the samples of the one
// before. Alarm flags and count start afresh.
void SimMeter::StartRecording() {
    recordParam_ = setParam_;
    recordParam_.SetStartTime(DeviceTime());
    recordParam_.SetTestRecords(0);
    recordParam_.SetIsLowAlarm(0);
    recordParam_.SetIsHighAlarm(0);
    samples_.clear();
    hasRecordParam_ = true;
    recording_ = true;
    // Sampling is timed by the tick counter, not by device time, so setting the meter's clock
    // during a recording does not shift when samples fall due.
    recordStartTick_ = clock_.TickMs();
}

void SimMeter::StopRecording() {
    // Samples due until now must be taken while recording_ is still true; afterwards CatchUp
    // returns at once and they would be lost.
    CatchUp();
    recording_ = false;
}

void SimMeter::CatchUp() {
    if (!recording_)
        return;
    const std::uint32_t interval = IntervalSeconds(recordParam_);
    // Counts whole intervals since the start: 150 seconds at an interval of 60 make 2 samples due,
    // stamped start + 60 and start + 120. The total caps it, however long nobody asked.
    const std::uint64_t due = (clock_.TickMs() - recordStartTick_) / (1000ull * interval);
    const std::size_t target =
        static_cast<std::size_t>(std::min<std::uint64_t>(due, recordParam_.TotalRecords()));
    // TakeSample adds one sample per call, so size() + 1 is the number of the next one.
    while (samples_.size() < target)
        TakeSample(recordParam_.StartTime() +
                   static_cast<std::uint32_t>(samples_.size() + 1) * interval);
    // A full recording ends by itself. With a total of 0 it ends at the first catch-up, without
    // samples.
    if (samples_.size() >= recordParam_.TotalRecords())
        recording_ = false;
}

void SimMeter::TakeSample(std::uint32_t at) {
    const std::uint32_t value = generator_.Next(at, IntervalSeconds(recordParam_));
    samples_.push_back(value);
    recordParam_.SetTestRecords(static_cast<std::uint16_t>(samples_.size()));
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    if (Noise()) {
        low = recordParam_.NoiseAlarmLow();
        high = recordParam_.NoiseAlarmHigh();
    } else {
        low = recordParam_.LuxAlarmLow();
        high = recordParam_.LuxAlarmHigh();
    }
    // A limit of 0 switches that alarm off, and a value equal to a limit does not trip it. Once
    // set, a flag stays for the rest of the recording.
    if (low != 0 && value < low)
        recordParam_.SetIsLowAlarm(1);
    if (high != 0 && value > high)
        recordParam_.SetIsHighAlarm(1);
}

void SimMeter::PressButton() {
    // A recording that has filled up in the meantime ends here, so the press starts a new one
    // instead of being ignored.
    CatchUp();
    if (hasSetParam_ && !recording_)
        StartRecording();
}

// The caller puts the report id in the buffer and gets the reply in the same buffer. False means
// an empty buffer or an unknown id.
bool SimMeter::GetInputReport(std::span<std::uint8_t> report) {
    if (report.empty())
        return false;
    CatchUp();
    const std::uint8_t id = report[kReportIdOffset];
    // Clears what the caller left behind the id, so bytes the reply does not fill read as zero.
    std::fill(report.begin() + 1, report.end(), 0);
    switch (id) {
        case kStatus:
            FillStatus(report);
            return true;
        case kParamSet1:
        case kParamSet2:
            FillParams(id, report);
            return true;
        case kData:
            FillData(report);
            return true;
        default:
            return false;
    }
}

bool SimMeter::SetOutputReport(std::span<const std::uint8_t> report) {
    if (report.empty())
        return false;
    // Comes before the report acts: new parameters end a running recording, and samples due by
    // then would otherwise be missing from it.
    CatchUp();
    switch (report[kReportIdOffset]) {
        case kSetClock:
            if (report.size() < kSetClockBytes)
                return false;
            // Both bases move together; with the old tickBase_, the time already elapsed would be
            // added to the new clock.
            timeBase_ = LoadBE32(&report[kClockTimeOffset]);
            tickBase_ = clock_.TickMs();
            clockAux_ = LoadBE16(&report[kClockAuxOffset]);
            return true;
        case kWriteParams:
            if (report.size() < kWriteParamsBytes)
                return false;
            TakeParamPacket(report);
            return true;
        case kStopRecording:
            StopRecording();
            return true;
        case kRequestData:
            if (report.size() < kRequestDataBytes)
                return false;
            // The request is remembered and not used up by reading, so repeated reads return the
            // same packet. Each request starts the 'not ready' countdown again.
            requestedPacket_ = LoadBE16(&report[kDataRequestOffset]);
            notReadyLeft_ = Faults.notReadyReplies;
            return true;
        default:
            return false;
    }
}

// The generator advances even when a steered value replaces its reading, so its later readings are
// the same as without steering.
std::uint32_t SimMeter::LiveReading(std::uint32_t now) {
    const std::uint32_t generated = live_.Next(now, 1);
    const std::optional<std::uint32_t> steered = SteeredReading();
    return steered ? *steered : generated;
}

void SimMeter::FillStatus(std::span<std::uint8_t> report) {
    // Built field by field in the meter's order, independently of the host's conversion tables.
    using S = MeterStatus;
    std::array<std::uint8_t, S::kSize> s{};
    // During a recording the status shows the limits it runs under, otherwise those last written.
    const MeterParam& param = recording_ ? recordParam_ : setParam_;
    const std::uint32_t now = DeviceTime();
    StoreBE32(&s[S::kDeviceTime], now);
    StoreBE16(&s[S::kRecordCount], static_cast<std::uint16_t>(samples_.size()));
    if (Noise()) {
        // Drawn once for both fields, since a second call would advance the generator and give
        // another value.
        const std::uint32_t level = LiveReading(now);
        StoreBE16(&s[S::kNoiseValue], static_cast<std::uint16_t>(level));
        StoreBE16(&s[kSecondNoiseValue], static_cast<std::uint16_t>(level));
        StoreBE16(&s[S::kNoiseAlarmLow], param.NoiseAlarmLow());
        StoreBE16(&s[S::kNoiseAlarmHigh], param.NoiseAlarmHigh());
        s[S::kSampleLevel] = param.SampleLevel();
        s[S::kNoiseLevel] = param.NoiseLevel();
    } else {
        StoreBE32(&s[S::kLuxValue], LiveReading(now));
        StoreBE32(&s[S::kLuxAlarmLow], param.LuxAlarmLow());
        StoreBE32(&s[S::kLuxAlarmHigh], param.LuxAlarmHigh());
        s[S::kLuxUnit] = param.LuxUnit();
    }
    s[S::kParamFlags] = ParamFlags();
    s[S::kRecording] = recording_ ? 1 : 0;
    const std::size_t room = report.size() - kStatusBlockOffset;
    std::memcpy(&report[kStatusBlockOffset], s.data(), std::min(s.size(), room));
}

ParamImage SimMeter::WireImage(const MeterParam& param) const {
    // Built field by field from the layout, independently of the host's conversion tables.
    ParamImage image{};
    // The copy carries the single bytes and text over as they are; the wider numbers are then
    // written again high byte first, so a total of 600 goes out as 02 58.
    std::memcpy(image.data(), param.data(), MeterParam::kSize);
    StoreBE16(&image[MeterParam::kClockAux], param.ClockAux());
    StoreBE16(&image[MeterParam::kTotalRecords], param.TotalRecords());
    if (Noise()) {
        StoreBE16(&image[MeterParam::kNoiseAlarmLow], param.NoiseAlarmLow());
        StoreBE16(&image[MeterParam::kNoiseAlarmHigh], param.NoiseAlarmHigh());
    } else {
        StoreBE32(&image[MeterParam::kLuxAlarmLow], param.LuxAlarmLow());
        StoreBE32(&image[MeterParam::kLuxAlarmHigh], param.LuxAlarmHigh());
    }
    StoreBE32(&image[MeterParam::kSettingTime], param.SettingTime());
    StoreBE32(&image[MeterParam::kStartTime], param.StartTime());
    StoreBE16(&image[MeterParam::kTestRecords], param.TestRecords());
    return image;
}

void SimMeter::FillParams(std::uint8_t id, std::span<std::uint8_t> report) {
    const bool set1 = id == kParamSet1;
    std::uint8_t& next = nextParamPacket_[set1 ? 0 : 1];
    std::uint8_t packet = next;
    // The packets of a set alternate between 0 and 1, counted apart for each set. A wrong-packet
    // fault sends the other one but leaves the turn alone: with 0 due and one fault, the replies
    // are 1, 0, 1.
    if (Faults.wrongPacketReplies > 0) {
        --Faults.wrongPacketReplies;
        packet = static_cast<std::uint8_t>(1 - next);
    } else {
        next = static_cast<std::uint8_t>(1 - next);
    }
    ParamImage image{};
    // A set the meter does not have goes out as zeros; the host can tell from the status flags.
    if (set1 ? hasSetParam_ : hasRecordParam_)
        image = WireImage(set1 ? setParam_ : recordParam_);
    if (report.size() > kPacketNumberOffset)
        report[kPacketNumberOffset] = packet;
    const std::size_t room =
        report.size() > kParamPacketOffset ? report.size() - kParamPacketOffset : 0;
    std::memcpy(report.data() + kParamPacketOffset, image.data() + packet * kParamPacketBytes,
                std::min(kParamPacketBytes, room));
}

void SimMeter::FillData(std::span<std::uint8_t> report) {
    const std::size_t room = report.size() - kPacketDataOffset;
    // Until a packet has been requested, and while the countdown runs, the data area is filled
    // with 0xFF as 'not ready'.
    if (!requestedPacket_ || notReadyLeft_ > 0) {
        if (notReadyLeft_ > 0)
            --notReadyLeft_;
        std::fill_n(report.begin() + kPacketDataOffset, std::min(kPacketDataBytes, room), 0xFF);
        return;
    }
    const std::size_t b = profile_->record.sampleBytes;
    const std::size_t n = kPacketDataBytes / b;
    const std::size_t first = static_cast<std::size_t>(*requestedPacket_) * n;
    // Packet p starts at sample p * n. Places past the last sample are written as 0, and a sample
    // that would not fit whole in the report is left out.
    for (std::size_t j = 0; j < n && (j + 1) * b <= room; ++j) {
        const std::uint32_t value = first + j < samples_.size() ? samples_[first + j] : 0;
        std::uint8_t* at = &report[kPacketDataOffset + j * b];
        if (b == 2)
            StoreLE16(at, static_cast<std::uint16_t>(value));
        else
            StoreLE24(at, value);
    }
}

void SimMeter::TakeParamPacket(std::span<const std::uint8_t> report) {
    const std::uint8_t packet = report[kPacketNumberOffset];
    if (packet >= kParamPackets)
        return;
    std::memcpy(writeImage_.data() + packet * kParamPacketBytes, &report[kParamPacketOffset],
                kParamPacketBytes);
    // Packet 0 is only kept, and a repeated one replaces it. Nothing changes in the meter until
    // the last packet arrives.
    if (packet == 0) {
        writePacket0_ = true;
        return;
    }
    // A later packet with no packet 0 before it is dropped. Clearing the mark makes each write
    // bring its own packet 0, so halves of two writes are not joined.
    if (!writePacket0_)
        return;
    writePacket0_ = false;
    // The host sends these in the meter's order, except StartTime and TestRecords, which the
    // meter keeps itself.
    MeterParam param;
    // The reverse of WireImage: copy everything, then load the wider numbers from their
    // high-byte-first form.
    std::memcpy(param.data(), writeImage_.data(), MeterParam::kSize);
    param.SetClockAux(LoadBE16(&writeImage_[MeterParam::kClockAux]));
    param.SetTotalRecords(LoadBE16(&writeImage_[MeterParam::kTotalRecords]));
    if (Noise()) {
        param.SetNoiseAlarmLow(LoadBE16(&writeImage_[MeterParam::kNoiseAlarmLow]));
        param.SetNoiseAlarmHigh(LoadBE16(&writeImage_[MeterParam::kNoiseAlarmHigh]));
    } else {
        param.SetLuxAlarmLow(LoadBE32(&writeImage_[MeterParam::kLuxAlarmLow]));
        param.SetLuxAlarmHigh(LoadBE32(&writeImage_[MeterParam::kLuxAlarmHigh]));
    }
    param.SetSettingTime(LoadBE32(&writeImage_[MeterParam::kSettingTime]));
    param.SetStartTime(0);
    param.SetTestRecords(0);
    param.SetIsLowAlarm(0);
    param.SetIsHighAlarm(0);
    // Stored before the start below, because StartRecording copies setParam_.
    setParam_ = param;
    hasSetParam_ = true;
    recording_ = false;  // new parameters end the recording in progress
    // With a start mode of 0 the meter waits for PressButton, and the samples of the ended
    // recording stay readable until then.
    if (setParam_.StartMode() != 0)
        StartRecording();
}

}  // namespace tessaro::sim
