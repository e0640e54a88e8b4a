#include "model/sample_times.h"

#include <algorithm>
#include <ctime>
#include <optional>

#include "model/interval_unit.h"
#include "model/meter_param.h"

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
SampleTime ExactTime(std::int64_t deviceTime, bool& readBack) {
    SampleTime time;
    time.instant = FromCivilSeconds(deviceTime);
    std::tm local{};
    const bool known = LocalTime(static_cast<std::time_t>(time.instant), local);
    time.local = known ? CivilOf(local) : SplitCivilSeconds(deviceTime);
    readBack = known;
    return time;
}

// How one sample was read: instant = device time - shift, shown = device time + moved. `moved`
// is 0 except for a wall-clock time the zone skips, which the system moves past the change.
struct Reading {
    std::int64_t shift = 0;
    std::int64_t moved = 0;
};

// The reading of a sample computed exactly, to be tried on the samples after it; none for a
// time the system could not convert or the device's "no time".
std::optional<Reading> ReadingOf(std::int64_t raw, const SampleTime& time, bool readBack) {
    if (raw == 0 || time.instant == 0 || !readBack)
        return std::nullopt;
    return Reading{raw - time.instant, CivilSeconds(time.local) - raw};
}

// The wall-clock time of an instant in calendar seconds, without the 32-bit clamp.
std::optional<std::int64_t> WallSeconds(std::int64_t instant) {
    std::tm local{};
    if (!LocalTime(static_cast<std::time_t>(instant), local))
        return std::nullopt;
    return CivilSeconds(CivilOf(local));
}

// Whether `raw` reads as `reading` does: one local-time conversion for an ordinary time; a
// skipped time also needs the check that it really is skipped (no instant shows it).
bool ReadsAs(std::int64_t raw, const Reading& reading) {
    const std::int64_t r = raw;
    const std::int64_t shown = r + reading.moved;
    if (r == 0 || shown < 0)
        return false;
    const auto wall = WallSeconds(r - reading.shift);
    if (!wall || *wall != shown)
        return false;
    if (reading.moved == 0)
        return true;
    const auto other = WallSeconds(r - reading.shift - reading.moved);
    return other && *other != r;
}

SampleTime Apply(std::int64_t raw, const Reading& reading) {
    return {raw - reading.shift, SplitCivilSeconds(raw + reading.moved)};
}

}  // namespace

std::uint32_t SampleStep(const MeterParam& param) {
    return param.IntervalValue() * SecondsPerStep(CountingUnitOf(param.IntervalUnit()));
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
    // The meter counts its start in 32 bits, but the samples of a recording started shortly
    // before 07/02/2106 06:28:15 lie after it: they are counted on in 64 bits, as the times
    // after 2038 already are, rather than wrapping back to 1970.
    const std::int64_t start = param.StartTime();
    const std::int64_t step = SampleStep(param);
    auto raw = [&](std::size_t k) { return start + static_cast<std::int64_t>(k) * step; };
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
            // Up to a stretch's length.
            const std::size_t most =
                std::max<std::size_t>(kStretchSeconds / static_cast<std::uint32_t>(step), 1);
            b = std::min(b, a + most);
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

}  // namespace tessaro
