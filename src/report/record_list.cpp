/*
 * Builds the rows of the record list, from one recording in FillRecords or from several on one
 * timeline in FillCampaignRows. Both set the units and alarm limits first, take the titles of a
 * filled list from RecordColumnTitles, then walk the samples once and append those inside the
 * bounds. Row r owns times[r], values[r], localTimes[r] and the three cells from 3·r, so these
 * vectors have to grow together.
 */
#include "report/record_list.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "model/meter_param.h"
#include "model/meter_profile.h"
#include "model/meter_texts.h"
#include "model/record_data.h"
#include "model/sample_times.h"
#include "report/local_clock.h"
#include "report/survey_campaign.h"

namespace tessaro {

namespace {

// Texts are built in a small buffer and made into a string once; appending character by
// character costs more than the rest of the fill.
char16_t* PutTwoDigits(char16_t* out, int v) {
    // The remainder of a negative number is negative in C++ and would give a character below '0'.
    if (v < 0)
        v = -v;
    *out++ = static_cast<char16_t>(u'0' + v / 10 % 10);
    *out++ = static_cast<char16_t>(u'0' + v % 10);
    return out;
}

// The digits widened one to one, straight into a string of their own length.
std::u16string Widen(const char* first, const char* last) {
    return std::u16string(first, last);
}

std::u16string NumberText(long long v) {
    // A 64-bit value needs at most 20 characters with its sign. to_chars writes no terminator, so
    // the end comes from result.ptr.
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, v);
    return Widen(text, result.ptr);
}

// printf's "%.Nf" (the same correctly rounded digits), without the cost of a format parse.
std::u16string DecimalText(double v, int decimals) {
    // The largest double has 309 digits before the point, which leaves room here for a sign, the
    // point and dozens of decimals.
    char text[400];
    const auto result =
        std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return {};
    return Widen(text, result.ptr);
}

}  // namespace

std::vector<ListColumn> RecordListColumns(std::int32_t deviceType) {
    const MeterProfile* profile = MeterProfileOf(deviceType);
    if (profile == nullptr)
        return {};
    return {{u"Record", 50}, {u"Time", 145}, {profile->listValueColumn, profile->listValueWidth}};
}

std::vector<std::u16string> RecordColumnTitles(std::int32_t deviceType, bool footCandles) {
    const MeterProfile* profile = MeterProfileOf(deviceType);
    if (profile == nullptr)
        return {};
    return {u"Record", u"Time",
            std::u16string(footCandles ? profile->valueTitleFootCandles : profile->valueTitle)};
}

std::u16string ListTimeText(const CivilTime& local) {
    // Exactly the 17 characters of "07/03/24 09:05:02", without a terminator, since the string is
    // made from two pointers. A longer format needs a larger buffer.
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
    rows.sampleStep = SampleStep(param);

    if (Measures(record.deviceType, MeterQuantity::Illuminance)) {
        std::pair<double, double> limits;
        // The call fills in the limits and returns their unit, 1 being foot-candles. The samples
        // are converted to that same unit below, so values and limits compare directly.
        rows.footCandles = LuxAlarmLimits(param, limits) == 1;
        rows.alarmLow = limits.first;
        rows.alarmHigh = limits.second;
        rows.valueDecimals = rows.footCandles ? 1 : 0;
    } else {
        // The block holds the sound limits in tenths of a dB: 850 becomes 85.0.
        rows.alarmLow = param.NoiseAlarmLow() / 10.0;
        rows.alarmHigh = param.NoiseAlarmHigh() / 10.0;
        rows.valueDecimals = 1;
        rows.cWeighting = param.NoiseLevel() != 0;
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
    // A device type without a profile has no titles: the caller still gets the limits and the
    // sample count, but no rows.
    if (rows.table.columns.empty())
        return rows;

    // One time for each sample of the whole recording, so that times[k] and samples[k] match
    // before any filtering.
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

        // The size of times is still the number of earlier rows here, so plus 1 it is this row's
        // number: if samples 10 to 12 are the first inside the bounds, they become 1, 2 and 3.
        // Pushing the time before this cell would shift the numbering.
        rows.table.cells.push_back(NumberText(static_cast<long long>(rows.times.size()) + 1));
        rows.table.cells.push_back(ListTimeText(time.local));
        rows.table.cells.push_back(DecimalText(value, rows.valueDecimals));
        rows.times.push_back(time.instant);
        rows.values.push_back(value);
        rows.localTimes.push_back(time.local);
    }
    return rows;
}

CampaignRows FillCampaignRows(const Campaign& campaign, const std::optional<BrowseBounds>& bounds) {
    CampaignRows out;
    RecordRows& rows = out.rows;
    rows.deviceType = campaign.deviceType;
    rows.footCandles = campaign.footCandles;
    rows.cWeighting = campaign.cWeighting;
    rows.valueDecimals = campaign.valueDecimals;
    rows.sampleCount = campaign.samples.size();
    // Without recordings the limits and the step stay 0.
    if (!campaign.recordings.empty()) {
        const CampaignRecording& first = campaign.recordings.front();
        rows.alarmLow = first.alarmLow;
        rows.alarmHigh = first.alarmHigh;
        rows.sampleStep = first.interval;
    }
    rows.table.columns = RecordColumnTitles(campaign.deviceType, campaign.footCandles);
    if (rows.table.columns.empty())
        return out;
    rows.table.cells.reserve(rows.sampleCount * 3);
    rows.times.reserve(rows.sampleCount);
    rows.values.reserve(rows.sampleCount);
    rows.localTimes.reserve(rows.sampleCount);
    // Walked alongside the samples and moved on only at a match, so the starts have to ascend
    // without repeats; one out of order would hold up those after it.
    auto stretch = campaign.stretchStarts.begin();
    bool gapBefore = false;
    for (std::size_t k = 0; k < campaign.samples.size(); ++k) {
        // A sample that starts a stretch starts the trend afresh, even when the browse left out
        // the samples before it.
        if (stretch != campaign.stretchStarts.end() && *stretch == k) {
            gapBefore = k > 0;
            ++stretch;
        }
        const SurveySample& sample = campaign.samples[k];
        if (bounds && (sample.instant < bounds->from || sample.instant > bounds->to))
            continue;
        // The row about to be added is the break, counted from 0. With stretches starting at
        // samples 0, 50 and 80 and a browse from sample 60, the pending gap of 50 is dropped at
        // the first row shown, and sample 80 records break 20.
        if (gapBefore && !rows.times.empty())
            out.breaks.push_back(static_cast<int>(rows.times.size()));
        gapBefore = false;
        const CivilTime local = WallCivil(sample.wall);
        rows.table.cells.push_back(NumberText(static_cast<long long>(rows.times.size()) + 1));
        rows.table.cells.push_back(ListTimeText(local));
        // The value goes in as the campaign holds it, without the foot-candle division FillRecords
        // makes.
        rows.table.cells.push_back(DecimalText(sample.value, rows.valueDecimals));
        rows.times.push_back(sample.instant);
        rows.values.push_back(sample.value);
        rows.localTimes.push_back(local);
    }
    return out;
}

}  // namespace tessaro
