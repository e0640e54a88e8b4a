#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/device_time.h"
#include "model/sample_times.h"
#include "report/list_table.h"
#include "report/param_rows.h"

namespace tessaro {

class MeterParam;
struct Campaign;
struct RecordData;

// Inclusive bounds of a browse, as instants (seconds since 1970, UTC).
struct BrowseBounds {
    std::int64_t from = 0;
    std::int64_t to = 0;
};

// The record list's columns as the Record view sets them up for a DeviceType, before any
// recording is filled in (the third title is replaced by the fill).
[[nodiscard]] std::vector<ListColumn> RecordListColumns(std::int32_t deviceType);

// The column titles the record list shows once a recording of `deviceType` is filled in.
[[nodiscard]] std::vector<std::u16string> RecordColumnTitles(std::int32_t deviceType,
                                                             bool footCandles);

// "%d/%m/%y %H:%M:%S", the list's time format.
[[nodiscard]] std::u16string ListTimeText(const CivilTime& local);

// The record list of a recording after a fill, with what the trend and the summary need of it.
struct RecordRows {
    std::int32_t deviceType = 0;
    bool footCandles = false;  // illuminance shown in foot-candles
    bool cWeighting = false;   // sound levels taken with C frequency weighting (else A)
    double alarmLow = 0;       // alarm limits in the unit shown (dB, lux or FC)
    double alarmHigh = 0;
    int valueDecimals = 0;              // decimals of the value column: 1 for dB and FC, 0 for lux
    std::uint32_t sampleStep = 0;       // seconds between two samples (the recording's interval)
    std::size_t sampleCount = 0;        // samples in the recording, shown or not
    ListTable table;                    // titles and cell texts, one row per shown sample
    std::vector<std::int64_t> times;    // instant of each shown row
    std::vector<double> values;         // value of each shown row in the unit shown
    std::vector<CivilTime> localTimes;  // wall-clock time of each shown row

    [[nodiscard]] std::size_t RowsShown() const { return times.size(); }
};

// Fills the record list from `record`: one row per sample inside `bounds` (all samples without
// bounds), numbered 1, 2, 3... after filtering, with its time and its value as the list shows them.
[[nodiscard]] RecordRows FillRecords(const RecordData& record,
                                     const std::optional<BrowseBounds>& bounds);

// The rows of a campaign (several recordings on one timeline) as the record list shows them:
// numbered in time order, the first recording's alarm limits and interval (the statistics count
// each sample for it), and `breaks`: the rows that start a stretch after a gap (the first row
// shown aside), where a trend starts afresh instead of joining across.
struct CampaignRows {
    RecordRows rows;
    std::vector<int> breaks;
};
[[nodiscard]] CampaignRows FillCampaignRows(const Campaign& campaign,
                                            const std::optional<BrowseBounds>& bounds);

}  // namespace tessaro
