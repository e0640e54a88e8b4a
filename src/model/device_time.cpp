#include "model/device_time.h"

#include <array>
#include <optional>

namespace tessaro {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// The local clock of an instant in calendar seconds; none when the system cannot tell.
std::optional<std::int64_t> LocalSeconds(std::int64_t instant) {
    std::tm local{};
    if (!LocalTime(static_cast<std::time_t>(instant), local))
        return std::nullopt;
    return CivilSeconds(CivilOf(local));
}

}  // namespace

// H. Hinnant's civil_from_days.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    // Moves the origin to 0000-03-01, so 1970-01-01 becomes day 719468.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March here. For 1970-01-01 doy is 306, so mp is 10, day 1 and month 1, and
    // the January correction below turns 1969 into 1970.
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

std::int64_t DaysFromCivil(int year, int month, int day) {
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    // The 399 makes the division round down for negative years: y = -1 belongs to era -1, not 0,
    // which keeps yoe within 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = month > 2 ? month - 3 : month + 9;
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::int64_t CivilSeconds(const CivilTime& c) {
    return DaysFromCivil(c.year, c.month, c.day) * kSecondsPerDay + c.hour * 3600 + c.minute * 60 +
           c.second;
}

CivilTime CivilOf(const std::tm& t) {
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

std::uint32_t ToDeviceTime(std::time_t t) {
    std::tm local{};
    // A failed split gives 0, the value FromDeviceTime treats as no time.
    if (!LocalTime(t, local))
        return 0;
    const std::int64_t seconds = CivilSeconds(CivilOf(local));
    // The meter counts from 1970 in 32 bits; clocks outside that range cannot be expressed.
    if (seconds < 0)
        return 0;
    if (seconds > 0xFFFFFFFFLL)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(seconds);
}

CivilTime SplitDeviceTime(std::uint32_t deviceTime) {
    return SplitCivilSeconds(deviceTime);
}

CivilTime SplitCivilSeconds(std::int64_t seconds) {
    CivilTime c{};
    std::int64_t days = seconds / kSecondsPerDay;
    std::int64_t rest = seconds % kSecondsPerDay;
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    CivilFromDays(days, c.year, c.month, c.day);
    c.hour = static_cast<int>(rest / 3600);
    c.minute = static_cast<int>(rest / 60 % 60);
    c.second = static_cast<int>(rest % 60);
    return c;
}

std::time_t FromDeviceTime(std::uint32_t deviceTime) {
    return FromCivilSeconds(deviceTime);
}

std::optional<std::int64_t> InstantOfLocalSeconds(std::int64_t seconds) {
    // mktime alone decides a time the clocks show twice from the calls before it (glibc starts
    // from the offset it found last), so one wall-clock time could stand for either instant from
    // one call to the next. The zone's offsets a day either side are tried instead: of two
    // instants that show the time, the earlier; for a time the clocks skip, the offset before
    // the change, which moves it past the change.
    const auto offsetAt = [](std::int64_t instant) -> std::optional<std::int64_t> {
        const auto local = LocalSeconds(instant);
        return local ? std::optional(*local - instant) : std::nullopt;
    };
    const auto before = offsetAt(seconds - kSecondsPerDay);
    const auto after = offsetAt(seconds + kSecondsPerDay);
    if (before && after) {
        std::optional<std::int64_t> shown;
        for (const std::int64_t offset : {*before, *after}) {
            const std::int64_t t = seconds - offset;
            if (LocalSeconds(t) == seconds && (!shown || t < *shown))
                shown = t;
        }
        if (shown)
            return shown;
        if (*before != *after)
            return seconds - *before;
    }
    // Two changes within the two days, or a time the system cannot convert: it decides.
    const CivilTime c = SplitCivilSeconds(seconds);
    std::tm local{};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = c.second;
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1))
        return std::nullopt;
    return static_cast<std::int64_t>(t);
}

std::time_t FromCivilSeconds(std::int64_t seconds) {
    if (seconds == 0)
        return 0;
    const auto instant = InstantOfLocalSeconds(seconds);
    return instant ? static_cast<std::time_t>(*instant) : 0;
}

std::string DeviceTimeToText(std::uint32_t deviceTime) {
    std::tm local{};
    if (!LocalTime(FromDeviceTime(deviceTime), local))
        return {};
    std::array<char, 64> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), "%d/%m/%Y %H:%M:%S", &local);
    return std::string(text.data(), n);
}

}  // namespace tessaro
