/*
 * Turns the figures computed for a record list into labelled rows that hold both the printed text
 * and a typed value. SummaryRows picks the rows by meter type and fills them through small
 * builders, all starting from Blank. A missing figure leaves the row's text empty, which is what
 * Defined() tests, so the row still appears with its label. ExportExtrasOf computes the statistics
 * and pairs their rows with the record times.
 */
#include "report/record_summary.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "model/meter_profile.h"
#include "model/number_format.h"
#include "model/text_encoding.h"

namespace tessaro {

namespace {

// The parameter lists' time format, with the full year.
std::u16string LongTimeText(const CivilTime& t) {
    char text[48];
    const int n = std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", t.day, t.month,
                                t.year, t.hour, t.minute, t.second);
    // A negative result is a formatting failure and gives an empty text.
    return n > 0 ? WidenBytes(std::string_view(text, static_cast<std::size_t>(n))) : u"";
}

// The text stays empty here, so a builder that returns this row unchanged reports the figure as
// undefined.
SummaryRow Blank(std::u16string label, SummaryKind kind, int decimals = 0) {
    SummaryRow row;
    row.label = std::move(label);
    row.kind = kind;
    row.decimals = decimals;
    return row;
}

// A number printed with `decimals` decimals; the row's number is the one printed, so a sheet
// holds exactly what the window and the command line show. The model's formatter, not printf:
// the windows switch the C locale to the user's, which may write a decimal comma.
SummaryRow Number(std::u16string label, const std::optional<double>& value, int decimals) {
    SummaryRow row = Blank(std::move(label), SummaryKind::Number, decimals);
    if (!value)
        return row;
    // The text is made first and read back: if 54.26 prints as "54.3", the row's number becomes
    // 54.3 as well. from_chars ignores the C locale, in keeping with the formatter.
    const std::string text = FormatFixed(*value, decimals);
    double printed = 0;
    std::from_chars(text.data(), text.data() + text.size(), printed);
    row.value = WidenBytes(text);
    row.number = printed;
    return row;
}

SummaryRow Time(std::u16string label, const std::optional<CivilTime>& time) {
    SummaryRow row = Blank(std::move(label), SummaryKind::Time);
    if (time) {
        row.time = *time;
        row.value = LongTimeText(*time);
    }
    return row;
}

SummaryRow Duration(std::u16string label, const std::optional<std::int64_t>& seconds) {
    SummaryRow row = Blank(std::move(label), SummaryKind::Duration);
    // Only an absent span leaves the row undefined; zero seconds is a real figure and prints
    // "0:00:00".
    if (seconds) {
        row.number = static_cast<double>(*seconds);
        row.value = DurationText(*seconds);
    }
    return row;
}

}  // namespace

std::u16string_view ValueUnit(std::int32_t deviceType, bool footCandles) {
    // Values of an unknown model are shown as light values.
    const MeterProfile& profile = MeterProfileOr(deviceType, kLightMeter);
    return footCandles ? profile.valueUnitFootCandles : profile.valueUnit;
}

std::u16string DurationText(std::int64_t seconds) {
    const bool negative = seconds < 0;
    // The sign is removed in unsigned arithmetic because the lowest 64-bit value has no positive
    // counterpart and negating it directly would overflow. -90 becomes 90 and prints "-0:01:30".
    const std::uint64_t s =
        negative ? 0 - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
    char text[48];
    // Hours are not reduced by days: 108125 seconds give 30 hours, 1802 % 60 = 2 minutes and 5
    // seconds, "30:02:05". Even the longest span has 16 digits of hours, so the buffer is large
    // enough.
    const int n = std::snprintf(text, sizeof text, "%s%llu:%02llu:%02llu", negative ? "-" : "",
                                static_cast<unsigned long long>(s / 3600),
                                static_cast<unsigned long long>(s / 60 % 60),
                                static_cast<unsigned long long>(s % 60));
    return n > 0 ? WidenBytes(std::string_view(text, static_cast<std::size_t>(n))) : u"";
}

std::vector<SummaryRow> SummaryRows(const RecordStatistics& s) {
    const std::u16string unit(ValueUnit(s.deviceType, s.footCandles));
    auto withUnit = [&](std::u16string_view name) {
        return std::u16string(name) + u"(" + unit + u")";
    };
    const int decimals = s.valueDecimals;

    // The count exists even for an empty list, so this row is always defined and reads "0" there.
    SummaryRow samples = Blank(u"Samples", SummaryKind::Count);
    samples.number = static_cast<double>(s.count);
    samples.value = WidenBytes(std::to_string(s.count));

    std::vector<SummaryRow> rows;
    rows.push_back(std::move(samples));
    rows.push_back(Time(u"First Time", s.firstTime));
    rows.push_back(Time(u"Last Time", s.lastTime));
    rows.push_back(Duration(u"Duration", s.durationSeconds));
    // A type that does not measure sound takes the light rows, in line with the light fallback in
    // ValueUnit.
    if (Measures(s.deviceType, MeterQuantity::SoundLevel)) {
        rows.push_back(
            Number(withUnit(s.cWeighting ? u"LCeq" : u"LAeq"), s.equivalentLevel, decimals + 1));
        rows.push_back(Number(withUnit(u"Lmax"), s.maximum, decimals));
        rows.push_back(Number(withUnit(u"Lmin"), s.minimum, decimals));
        rows.push_back(Number(withUnit(u"L10"), s.l10, decimals));
        rows.push_back(Number(withUnit(u"L50"), s.l50, decimals));
        rows.push_back(Number(withUnit(u"L90"), s.l90, decimals));
    } else {
        rows.push_back(Number(withUnit(u"Minimum"), s.minimum, decimals));
        rows.push_back(Number(withUnit(u"Mean"), s.mean, decimals + 1));
        rows.push_back(Number(withUnit(u"Maximum"), s.maximum, decimals));
        // A ratio has no unit, and its two decimals do not depend on those of the readings.
        rows.push_back(Number(u"Uniformity", s.uniformity, 2));
        // withUnit does not fit here, since the hour belongs inside the brackets with the unit.
        rows.push_back(Number(u"Exposure(" + unit + u"\u00b7h)", s.exposure, decimals + 1));
    }
    rows.push_back(Duration(u"Above High Alarm", s.secondsAboveHigh));
    rows.push_back(Duration(u"Below Low Alarm", s.secondsBelowLow));
    return rows;
}

ExportExtras ExportExtrasOf(const RecordRows& rows) {
    ExportExtras extras;
    // Times and statistics come from the same rows, so they describe the same selection. The
    // survey flag and its tables keep their defaults.
    extras.rowTimes = rows.localTimes;
    extras.statistics = SummaryRows(ComputeStatistics(rows));
    return extras;
}

}  // namespace tessaro
