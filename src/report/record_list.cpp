#include "report/record_list.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/meter_texts.h"
#include "model/record_data.h"

namespace tessaro {

namespace {

// No zone has changed its offset twice within a week since 1970, so when two instants a day
// apart show the same offset, every instant between them does too.
constexpr std::uint32_t kSegmentSeconds = 86400;

SampleTime ExactTime(std::uint32_t deviceTime) {
    SampleTime time;
    time.instant = FromDeviceTime(deviceTime);
    std::tm local{};
    if (LocalTime(static_cast<std::time_t>(time.instant), local)) {
        time.local = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour,        local.tm_min,     local.tm_sec};
    } else {
        time.local = SplitDeviceTime(deviceTime);
    }
    return time;
}

// Texts are built in a small buffer and made into a string once; appending character by
// character costs more than the rest of the fill.
char16_t* PutTwoDigits(char16_t* out, int v) {
    if (v < 0)
        v = -v;
    *out++ = static_cast<char16_t>(u'0' + v / 10 % 10);
    *out++ = static_cast<char16_t>(u'0' + v % 10);
    return out;
}

std::u16string Widen(const char* first, const char* last) {
    char16_t text[400];
    char16_t* out = text;
    for (; first != last; ++first)
        *out++ = static_cast<char16_t>(*first);
    return std::u16string(text, out);
}

std::u16string NumberText(long long v) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, v);
    return Widen(text, result.ptr);
}

// printf's "%.Nf" (the same correctly rounded digits), without the cost of a format parse.
std::u16string DecimalText(double v, int decimals) {
    char text[400];
    const auto result =
        std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return {};
    return Widen(text, result.ptr);
}

}  // namespace

std::vector<ListColumn> RecordListColumns(std::int32_t deviceType) {
    if (deviceType == kDeviceTypeSound)
        return {{u"Record", 50}, {u"Time", 145}, {u"Noise(dB)", 75}};
    if (deviceType == kDeviceTypeLight)
        return {{u"Record", 50}, {u"Time", 145}, {u"LUX", 80}};
    return {};
}

std::vector<std::u16string> RecordColumnTitles(std::int32_t deviceType, bool footCandles) {
    if (deviceType == kDeviceTypeSound)
        return {u"Record", u"Time", u"Noise(dB)"};
    if (deviceType == kDeviceTypeLight) {
        return {u"Record", u"Time", footCandles ? u"Light(FC)" : u"Light(Lux)"};
    }
    return {};
}

std::uint32_t SampleStep(const MeterParam& param) {
    const std::uint32_t value = param.IntervalValue();
    switch (param.IntervalUnit()) {
        case 1:
            return value * 60;
        case 2:
            return value * 3600;
        default:
            return value;
    }
}

std::vector<SampleTime> SampleTimes(const MeterParam& param, std::size_t count) {
    // mktime costs about a microsecond, too much for tens of thousands of rows. Samples of one
    // day share the zone offset unless a change falls between them, so each day-long stretch is
    // checked at both ends and filled by adding seconds; a stretch with a change, a time that
    // does not exist locally or a count that wraps is done sample by sample.
    std::vector<SampleTime> times(count);
    if (count == 0)
        return times;
    const std::uint32_t start = param.StartTime();
    const std::uint32_t step = SampleStep(param);
    auto raw = [&](std::size_t k) {
        return static_cast<std::uint32_t>(start + static_cast<std::uint32_t>(k) * step);
    };

    times[0] = ExactTime(raw(0));
    std::size_t a = 0;
    while (a + 1 < count) {
        const std::size_t span = step == 0 ? count : kSegmentSeconds / step;
        const std::size_t b = span == 0 ? a + 1 : std::min(count - 1, a + span);
        const std::uint32_t rawA = raw(a);
        const std::uint64_t rawB64 =
            static_cast<std::uint64_t>(rawA) + static_cast<std::uint64_t>(b - a) * step;
        const std::int64_t offset = static_cast<std::int64_t>(rawA) - times[a].instant;

        bool uniform = span > 1 && rawA != 0 && rawB64 <= 0xFFFFFFFFu;
        if (uniform) {
            const std::int64_t instantB = static_cast<std::int64_t>(rawB64) - offset;
            uniform = ToDeviceTime(static_cast<std::time_t>(times[a].instant)) == rawA &&
                      ToDeviceTime(static_cast<std::time_t>(instantB)) == rawB64;
        }
        for (std::size_t k = a + 1; k <= b; ++k) {
            const std::uint32_t r = raw(k);
            if (uniform) {
                times[k].instant = static_cast<std::int64_t>(r) - offset;
                times[k].local = SplitDeviceTime(r);
            } else {
                times[k] = ExactTime(r);
            }
        }
        a = b;
    }
    return times;
}

std::u16string ListTimeText(const CivilTime& local) {
    char16_t text[17];
    char16_t* out = PutTwoDigits(text, local.day);
    *out++ = u'/';
    out = PutTwoDigits(out, local.month);
    *out++ = u'/';
    out = PutTwoDigits(out, local.year % 100);
    *out++ = u' ';
    out = PutTwoDigits(out, local.hour);
    *out++ = u':';
    out = PutTwoDigits(out, local.minute);
    *out++ = u':';
    out = PutTwoDigits(out, local.second);
    return std::u16string(text, out);
}

RecordRows FillRecords(const RecordData& record, const std::optional<BrowseBounds>& bounds) {
    RecordRows rows;
    rows.deviceType = record.deviceType;
    rows.sampleCount = record.SampleCount();
    const MeterParam param = record.header.Param();

    if (record.deviceType == kDeviceTypeLight) {
        std::pair<double, double> limits;
        rows.footCandles = LuxAlarmLimits(param, limits) == 1;
        rows.alarmLow = limits.first;
        rows.alarmHigh = limits.second;
        rows.valueDecimals = rows.footCandles ? 1 : 0;
    } else {
        rows.alarmLow = param.NoiseAlarmLow() / 10.0;
        rows.alarmHigh = param.NoiseAlarmHigh() / 10.0;
        rows.valueDecimals = 1;
    }

    // Without samples the list keeps the columns it was set up with; only a fill renames the
    // value column.
    if (rows.sampleCount < 1) {
        for (const ListColumn& column : RecordListColumns(record.deviceType)) {
            rows.table.columns.emplace_back(column.title);
        }
        return rows;
    }
    rows.table.columns = RecordColumnTitles(record.deviceType, rows.footCandles);
    if (rows.table.columns.empty())
        return rows;

    const std::vector<SampleTime> times = SampleTimes(param, rows.sampleCount);
    rows.table.cells.reserve(rows.sampleCount * 3);
    rows.times.reserve(rows.sampleCount);
    rows.values.reserve(rows.sampleCount);
    rows.localTimes.reserve(rows.sampleCount);
    for (std::size_t k = 0; k < rows.sampleCount; ++k) {
        const SampleTime& time = times[k];
        if (bounds && (time.instant < bounds->from || time.instant > bounds->to))
            continue;
        const float sample = record.samples[k];
        double value = sample;
        if (rows.footCandles)
            value = sample / kLuxPerFootCandle;

        rows.table.cells.push_back(NumberText(static_cast<long long>(rows.times.size()) + 1));
        rows.table.cells.push_back(ListTimeText(time.local));
        rows.table.cells.push_back(DecimalText(value, rows.valueDecimals));
        rows.times.push_back(time.instant);
        rows.values.push_back(value);
        rows.localTimes.push_back(time.local);
    }
    return rows;
}

}  // namespace tessaro
