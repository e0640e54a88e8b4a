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

// Samples are placed in stretches of at most this many device seconds whose two ends read the
// same way; everything between them then reads that way too. That holds as long as no zone
// changes its offset and back again within a stretch: since 1970 the closest two such changes
// have come is just under seven days (Brazil in October 2000, and Gaza's predicted Ramadan
// breaks), so four days leave room for rules yet to come.
constexpr std::uint32_t kStretchSeconds = 4 * 86400;

// One sample on its own: mktime, then the local time of the instant it gives. `readBack` says
// whether that local time is known.
SampleTime ExactTime(std::uint32_t deviceTime, bool& readBack) {
    SampleTime time;
    time.instant = FromDeviceTime(deviceTime);
    std::tm local{};
    const bool known = LocalTime(static_cast<std::time_t>(time.instant), local);
    if (known) {
        time.local = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour,        local.tm_min,     local.tm_sec};
    } else {
        time.local = SplitDeviceTime(deviceTime);
    }
    readBack = known;
    return time;
}

std::int64_t CivilSeconds(const CivilTime& c) {
    return DaysFromCivil(c.year, c.month, c.day) * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
}

// How one sample was read: instant = device time - shift, shown = device time + moved. `moved`
// is 0 except for a wall-clock time the zone skips, which the system moves past the change.
struct Reading {
    std::int64_t shift = 0;
    std::int64_t moved = 0;
};

// The reading of a sample computed exactly, to be tried on the samples after it; none for a
// time the system could not convert or the device's "no time".
std::optional<Reading> ReadingOf(std::uint32_t raw, const SampleTime& time, bool readBack) {
    if (raw == 0 || time.instant == 0 || !readBack)
        return std::nullopt;
    return Reading{static_cast<std::int64_t>(raw) - time.instant,
                   CivilSeconds(time.local) - static_cast<std::int64_t>(raw)};
}

// The wall-clock time of an instant in device seconds, without the 32-bit clamp.
std::optional<std::int64_t> WallSeconds(std::int64_t instant) {
    std::tm local{};
    if (!LocalTime(static_cast<std::time_t>(instant), local))
        return std::nullopt;
    return CivilSeconds({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                         local.tm_min, local.tm_sec});
}

// Whether `raw` reads as `reading` does: one local-time conversion for an ordinary time; a
// skipped time also needs the check that it really is skipped (no instant shows it).
bool ReadsAs(std::uint32_t raw, const Reading& reading) {
    const std::int64_t r = raw;
    const std::int64_t shown = r + reading.moved;
    if (r == 0 || shown < 0 || shown > 0xFFFFFFFFLL)
        return false;
    const auto wall = WallSeconds(r - reading.shift);
    if (!wall || *wall != shown)
        return false;
    if (reading.moved == 0)
        return true;
    const auto other = WallSeconds(r - reading.shift - reading.moved);
    return other && *other != r;
}

SampleTime Apply(std::uint32_t raw, const Reading& reading) {
    return {static_cast<std::int64_t>(raw) - reading.shift,
            SplitDeviceTime(static_cast<std::uint32_t>(raw + reading.moved))};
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

// Sized once from the digits it is given, so no length of number can run past a buffer.
std::u16string Widen(const char* first, const char* last) {
    std::u16string text(static_cast<std::size_t>(last - first), u'\0');
    std::transform(first, last, text.begin(), [](char c) { return static_cast<char16_t>(c); });
    return text;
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
    // mktime costs a microsecond or more and even a local-time conversion half of one, too much
    // for tens of thousands of rows. Each sample is expected to read as the one before it (same
    // zone offset); a stretch of samples is checked at its far end only and filled by adding
    // seconds. When the far end reads otherwise, the change is searched for by halving, the
    // first sample after it is converted exactly and the next stretch starts there.
    std::vector<SampleTime> times(count);
    if (count == 0)
        return times;
    const std::uint32_t start = param.StartTime();
    const std::uint32_t step = SampleStep(param);
    auto raw = [&](std::size_t k) {
        return static_cast<std::uint32_t>(start + static_cast<std::uint32_t>(k) * step);
    };
    auto exact = [&](std::size_t k) {
        bool readBack = false;
        times[k] = ExactTime(raw(k), readBack);
        return ReadingOf(raw(k), times[k], readBack);
    };

    std::optional<Reading> reading = exact(0);
    std::size_t a = 0;
    while (a + 1 < count) {
        std::size_t b = count - 1;
        if (step != 0) {
            // Up to a stretch's length, and never past the point where the count wraps.
            const std::size_t most = std::max<std::size_t>(kStretchSeconds / step, 1);
            const std::size_t beforeWrap = (0xFFFFFFFFu - raw(a)) / step;
            b = std::min({b, a + most, a + beforeWrap});
        }
        if (!reading || b == a) {
            ++a;
            reading = exact(a);
            continue;
        }
        std::size_t last = b;  // the last sample known to read as `a` does
        if (!ReadsAs(raw(b), *reading)) {
            std::size_t lo = a;
            std::size_t hi = b;
            while (hi - lo > 1) {
                const std::size_t mid = lo + (hi - lo) / 2;
                if (ReadsAs(raw(mid), *reading)) {
                    lo = mid;
                } else {
                    hi = mid;
                }
            }
            last = lo;
        }
        for (std::size_t k = a + 1; k <= last; ++k)
            times[k] = Apply(raw(k), *reading);
        a = last;
        if (last != b) {
            ++a;
            reading = exact(a);
        }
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
