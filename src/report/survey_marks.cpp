/*
 * Turns marks into one keep flag per sample and converts marks to and from text. ExcludedRanges
 * reduces the exclude marks to sorted, separate ranges, and KeptByMarks searches these for each
 * instant. WithoutExcluded copies the rows whose flag is set. For text, ParseExcludeRange splits
 * at the slash and leaves each half to ParseMarkTime, which goes from wall-clock time to an
 * instant; MarkTimeText goes the other way.
 */
#include "report/survey_marks.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

#include "model/device_time.h"
#include "report/local_clock.h"
#include "report/record_list.h"
#include "report/survey_campaign.h"

namespace tessaro {

namespace {

// The exclude ranges, sorted and joined where they touch or overlap.
std::vector<std::pair<std::int64_t, std::int64_t>> ExcludedRanges(
    std::span<const SurveyMark> marks) {
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const SurveyMark& m : marks) {
        if (m.kind == MarkKind::Exclude && m.from < m.to)
            ranges.emplace_back(m.from, m.to);
    }
    // KeptByMarks looks at only one range per instant, so the ranges must not overlap. With 0-100
    // and 10-20 left apart, t = 50 would find 10-20 and wrongly be kept. Sorting by start lets
    // each range be compared with just the last joined one: 10-20, 20-30 and 25-40 become 10-40.
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<std::int64_t, std::int64_t>> joined;
    for (const auto& r : ranges) {
        if (!joined.empty() && r.first <= joined.back().second) {
            joined.back().second = std::max(joined.back().second, r.second);
        } else {
            joined.push_back(r);
        }
    }
    return joined;
}

// The caller must make sure that text[at] to text[at + n - 1] exist; ParseMarkTime does so by its
// length test. Checking for digits first matters because from_chars would take a minus sign, or
// stop early at a stray character and still report success.
bool Digits(std::string_view text, std::size_t at, std::size_t n, int& out) {
    for (std::size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return std::from_chars(text.data() + at, text.data() + at + n, out).ec == std::errc();
}

}  // namespace

std::string_view MarkKindName(MarkKind kind) {
    return kind == MarkKind::Exclude ? "exclude" : "event";
}

std::optional<MarkKind> ParseMarkKind(std::string_view text) {
    if (text == "exclude")
        return MarkKind::Exclude;
    if (text == "event")
        return MarkKind::Event;
    return std::nullopt;
}

// Uses the same test as ExcludedRanges, so an exclude mark with an empty or reversed range does
// not count as an exclusion.
bool HasExclusions(std::span<const SurveyMark> marks) {
    return std::any_of(marks.begin(), marks.end(), [](const SurveyMark& m) {
        return m.kind == MarkKind::Exclude && m.from < m.to;
    });
}

std::vector<bool> KeptByMarks(std::span<const std::int64_t> instants,
                              std::span<const SurveyMark> marks) {
    std::vector<bool> kept(instants.size(), true);
    const auto ranges = ExcludedRanges(marks);
    if (ranges.empty())
        return kept;
    for (std::size_t i = 0; i < instants.size(); ++i) {
        const std::int64_t t = instants[i];
        // The last range that starts at or before t.
        auto it = std::upper_bound(ranges.begin(), ranges.end(), t,
                                   [](std::int64_t v, const auto& r) { return v < r.first; });
        // `it` is the first range starting after t, so the one before it is the only one that can
        // hold t. With a range 10-40, t = 10 is dropped and t = 40 is kept, since the end is not
        // part of the range. If `it` is the first range, t lies before them all.
        if (it != ranges.begin() && t < std::prev(it)->second)
            kept[i] = false;
    }
    return kept;
}

std::vector<bool> KeptByMarks(const Campaign& campaign, std::span<const SurveyMark> marks) {
    std::vector<std::int64_t> instants;
    instants.reserve(campaign.samples.size());
    for (const SurveySample& s : campaign.samples)
        instants.push_back(s.instant);
    return KeptByMarks(instants, marks);
}

RecordRows WithoutExcluded(const RecordRows& rows, std::span<const SurveyMark> marks) {
    // The fields are copied one by one, so a field added to RecordRows keeps its default here
    // until it gets a line of its own.
    RecordRows kept;
    kept.deviceType = rows.deviceType;
    kept.footCandles = rows.footCandles;
    kept.cWeighting = rows.cWeighting;
    kept.alarmLow = rows.alarmLow;
    kept.alarmHigh = rows.alarmHigh;
    kept.valueDecimals = rows.valueDecimals;
    kept.sampleStep = rows.sampleStep;
    kept.sampleCount = rows.sampleCount;
    kept.table.columns = rows.table.columns;
    const std::vector<bool> keep = KeptByMarks(rows.times, marks);
    for (std::size_t i = 0; i < rows.times.size(); ++i) {
        if (!keep[i])
            continue;
        kept.times.push_back(rows.times[i]);
        // `times` leads; `values` and `localTimes` may be shorter, and their entries are copied
        // only where they exist.
        if (i < rows.values.size())
            kept.values.push_back(rows.values[i]);
        if (i < rows.localTimes.size())
            kept.localTimes.push_back(rows.localTimes[i]);
    }
    return kept;
}

std::optional<std::int64_t> ParseMarkTime(std::string_view text) {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    CivilTime c{};
    if (!Digits(text, 0, 4, c.year) || !Digits(text, 5, 2, c.month) || !Digits(text, 8, 2, c.day) ||
        !Digits(text, 11, 2, c.hour) || !Digits(text, 14, 2, c.minute) ||
        !Digits(text, 17, 2, c.second)) {
        return std::nullopt;
    }
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.hour > 23 || c.minute > 59 || c.second > 59) {
        return std::nullopt;
    }
    // The test above lets any day from 1 to 99 through. Going to seconds and back moves an
    // impossible date into another month, so a changed day or month gives it away without a table
    // of month lengths.
    const CivilTime check = WallCivil(CivilSeconds(c));
    if (check.day != c.day || check.month != c.month)
        return std::nullopt;  // 31 April and the like
    return InstantOfWall(CivilSeconds(c));
}

std::string MarkTimeText(std::int64_t instant) {
    const CivilTime t = WallCivil(WallSeconds(instant));
    char text[48];
    const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month,
                                t.day, t.hour, t.minute, t.second);
    return n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
}

std::optional<SurveyMark> ParseExcludeRange(std::string_view text, std::string& error) {
    // Only the first slash splits. A second one, or blanks around it, makes a half longer than 19
    // characters, which ParseMarkTime refuses. `error` is left untouched on success.
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        error = "expects FROM/TO as \"YYYY-MM-DD HH:MM:SS/YYYY-MM-DD HH:MM:SS\"";
        return std::nullopt;
    }
    const auto from = ParseMarkTime(text.substr(0, slash));
    const auto to = ParseMarkTime(text.substr(slash + 1));
    if (!from || !to) {
        error = "expects FROM/TO as \"YYYY-MM-DD HH:MM:SS/YYYY-MM-DD HH:MM:SS\"";
        return std::nullopt;
    }
    // Equal times are refused as well, because a range without its end would hold no sample.
    if (*from >= *to) {
        error = "needs FROM before TO";
        return std::nullopt;
    }
    SurveyMark mark;
    mark.from = *from;
    mark.to = *to;
    mark.kind = MarkKind::Exclude;
    return mark;
}

}  // namespace tessaro
