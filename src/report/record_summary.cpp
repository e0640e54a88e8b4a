#include "report/record_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/device_type.h"
#include "model/number_format.h"
#include "model/text_encoding.h"

namespace tessaro {

namespace {

// The model's formatter, not printf: the windows switch the C locale to the user's, which may
// write a decimal comma.
std::u16string Fixed(double v, int decimals) {
    return WidenBytes(FormatFixed(v, decimals));
}

// The parameter lists' time format, with the full year.
std::u16string LongTimeText(const CivilTime& t) {
    char text[48];
    const int n = std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", t.day, t.month,
                                t.year, t.hour, t.minute, t.second);
    return n > 0 ? WidenBytes(std::string_view(text, static_cast<std::size_t>(n))) : u"";
}

}  // namespace

std::u16string_view ValueUnit(std::int32_t deviceType, bool footCandles) {
    if (deviceType == kDeviceTypeSound)
        return u"dB";
    return footCandles ? u"FC" : u"Lux";
}

RecordSummary Summarize(const RecordRows& rows) {
    RecordSummary summary;
    summary.deviceType = rows.deviceType;
    summary.footCandles = rows.footCandles;
    summary.cWeighting = rows.cWeighting;
    summary.valueDecimals = rows.valueDecimals;
    summary.count = rows.values.size();
    if (summary.count == 0)
        return summary;

    summary.firstTime = rows.localTimes.front();
    summary.lastTime = rows.localTimes.back();
    const auto [low, high] = std::minmax_element(rows.values.begin(), rows.values.end());
    summary.minimum = *low;
    summary.maximum = *high;
    double sum = 0;
    for (const double v : rows.values)
        sum += v;
    summary.mean = sum / static_cast<double>(summary.count);

    if (rows.deviceType == kDeviceTypeSound) {
        // Relative to the loudest level, so the powers stay within range for any level.
        double energy = 0;
        for (const double v : rows.values)
            energy += std::pow(10.0, (v - summary.maximum) / 10.0);
        summary.equivalentLevel =
            summary.maximum + 10.0 * std::log10(energy / static_cast<double>(summary.count));
    }
    return summary;
}

std::vector<SummaryRow> SummaryRows(const RecordSummary& summary) {
    const std::u16string_view unit = ValueUnit(summary.deviceType, summary.footCandles);
    auto label = [&](std::u16string_view name) {
        std::u16string text(name);
        text.append(u"(").append(unit).append(u")");
        return text;
    };
    const bool any = summary.count > 0;
    // Averages get one decimal more than the readings they come from.
    const int decimals = summary.valueDecimals;
    std::vector<SummaryRow> rows = {
        {u"Samples", WidenBytes(std::to_string(summary.count))},
        {u"First Time", any ? LongTimeText(summary.firstTime) : u""},
        {u"Last Time", any ? LongTimeText(summary.lastTime) : u""},
        {label(u"Minimum"), any ? Fixed(summary.minimum, decimals) : u""},
        {label(u"Maximum"), any ? Fixed(summary.maximum, decimals) : u""},
        {label(u"Mean"), any ? Fixed(summary.mean, decimals + 1) : u""},
    };
    if (summary.deviceType == kDeviceTypeSound) {
        rows.push_back(
            {label(summary.cWeighting ? u"LCeq" : u"LAeq"),
             summary.equivalentLevel ? Fixed(*summary.equivalentLevel, decimals + 1) : u""});
    }
    return rows;
}

}  // namespace tessaro
