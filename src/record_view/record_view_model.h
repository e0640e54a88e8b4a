#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/trend_scale.h"
#include "report/browse_filter.h"
#include "report/record_list.h"

namespace tessaro {

inline constexpr int kCurveChecks = 8;
using CurveChecks = std::array<bool, kCurveChecks>;

// Which samples a browse lets through.
enum class BrowseMode { All, Days, Months, Range };

// Which number box a refused entry is about (the view focuses it).
enum class BrowseCount { Days, Months };

struct BrowseEntryError {
    BrowseCount count;
    std::u16string message;
    friend bool operator==(const BrowseEntryError&, const BrowseEntryError&) = default;
};

// The browse inputs a mode uses; the others are disabled.
struct BrowseInputs {
    bool days = false;
    bool months = false;
    bool range = false;
    friend bool operator==(const BrowseInputs&, const BrowseInputs&) = default;
};

// The value axis a copy of the trend shows, and the X tick step, at the zoom chosen.
struct TrendAxes {
    float xTickStep = 0;
    float yMin = 0;
    float yMax = 0;
    float yTickStep = 0;
};

// The Record view without its window: how the recording is browsed (all, the last days or
// months, a date range) and how its trend is set up (arrangement and panes, node tags, curves
// shown, the fitted scales and the zoom chosen). The view binds its controls to it; the rules
// live here so they can be checked without widgets.
//
// A new recording resets what belongs to the recording (browse mode, rows, filter) and keeps
// the user's settings (day and month counts, date range, arrangement, panes, node tags).
class RecordViewModel {
public:
    // The date range starts as the day before `now`; `arrangement` is the remembered one.
    RecordViewModel(std::time_t now, int arrangement);

    // --- The recording -------------------------------------------------------------------
    // A recording of `sampleCount` samples from a meter of `deviceType`, with the summary's
    // "SN:... Test Name:... " header; it is shown whole.
    void NewRecording(std::int32_t deviceType, int sampleCount, std::u16string headerText);
    [[nodiscard]] std::int32_t DeviceType() const { return deviceType_; }
    [[nodiscard]] int SampleCount() const { return sampleCount_; }
    [[nodiscard]] int CurveCount() const { return curveCount_; }
    // "%s Total Records:%d Browse:%s Records:%d".
    [[nodiscard]] std::u16string SummaryText() const;

    // --- Browsing ------------------------------------------------------------------------
    [[nodiscard]] BrowseMode Mode() const { return mode_; }
    void SetMode(BrowseMode mode) { mode_ = mode; }
    [[nodiscard]] BrowseInputs EnabledInputs() const;
    // Browse is offered once there is a sample to browse.
    [[nodiscard]] bool CanBrowse() const { return sampleCount_ >= 1; }

    [[nodiscard]] int Days() const { return days_; }
    [[nodiscard]] int Months() const { return months_; }
    // The number boxes' texts, both checked before either is taken: on a refusal nothing
    // changes and the error names the first box at fault.
    [[nodiscard]] std::optional<BrowseEntryError> TakeCounts(std::u16string_view daysText,
                                                             std::u16string_view monthsText);
    // The dates the pickers hold: a date other than the stored one's starts at midnight; an
    // untouched date keeps the stored time of day.
    void TakeRangeDates(CalendarDate from, CalendarDate to);
    [[nodiscard]] std::int64_t RangeFrom() const { return rangeFrom_; }
    [[nodiscard]] std::int64_t RangeTo() const { return rangeTo_; }

    // Browse at `now`: the bounds to fill with (none: all samples). Days and months move the
    // date range to the span they stand for.
    [[nodiscard]] std::optional<BrowseBounds> Browse(std::time_t now);
    [[nodiscard]] const std::u16string& FilterText() const { return filterText_; }

    // --- Filling ---------------------------------------------------------------------------
    // A fill with `bounds` begins: no rows yet, both zoom lists back to Restore.
    void BeginFill(const std::optional<BrowseBounds>& bounds);
    // The bounds of the last fill, so pictures and reports show the rows the lists show.
    [[nodiscard]] const std::optional<BrowseBounds>& ShownBounds() const { return shownBounds_; }
    void SetRowsShown(int rows) { rowsShown_ = rows; }
    [[nodiscard]] int RowsShown() const { return rowsShown_; }
    // The trend's controls act only on rows shown.
    [[nodiscard]] bool TrendControlsEnabled() const { return rowsShown_ >= 1; }
    // The X window of the rows shown; its width is the span the X zoom multiplies.
    XAxisPlan FitX();
    // The value axis from 0 to the top that fits `maximum` and the high alarm (never empty).
    void FitY(double maximum, double alarmHigh);
    [[nodiscard]] float XSpan() const { return static_cast<float>(xFit_.viewWidth); }
    [[nodiscard]] float YMin() const { return yMin_; }
    [[nodiscard]] float YMax() const { return yMax_; }
    // Beside the lists the value axis has 5 divisions, alone 10.
    [[nodiscard]] int YDivisions() const { return showList_ ? 5 : 10; }
    [[nodiscard]] float YTickStep() const { return FitTickStep(yMin_, yMax_, YDivisions()); }

    // --- Zoom ----------------------------------------------------------------------------
    // The choice is kept whatever it is; the plan to apply comes only for a valid choice with
    // rows shown. Every Y choice applies to the fitted range, not to the previous zoom.
    [[nodiscard]] std::optional<XZoomPlan> ZoomX(int choice);
    [[nodiscard]] std::optional<YZoomPlan> ZoomY(int choice);
    [[nodiscard]] int XZoomChoice() const { return xZoomChoice_; }
    // The view width of every X choice after the last fill (none without rows), and the choice
    // that shows `width`: the one chosen when it does, else the first that does, else -1.
    [[nodiscard]] std::vector<int> XZoomWidths() const;
    [[nodiscard]] int XZoomChoiceOfWidth(int width) const;
    [[nodiscard]] int YZoomChoice() const { return yZoomChoice_; }
    // The axes as they stand at the zoom chosen, for `rows` rows shown.
    [[nodiscard]] TrendAxes ShownAxes(std::size_t rows) const;

    // --- Trend settings ------------------------------------------------------------------
    [[nodiscard]] int Arrangement() const { return arrangement_; }
    void SetArrangement(int arrangement) { arrangement_ = arrangement; }
    [[nodiscard]] bool ShowList() const { return showList_; }
    [[nodiscard]] bool ShowTrend() const { return showTrend_; }
    void SetPanes(bool list, bool trend);
    // Alone, the trend gives each curve a pane of its own.
    [[nodiscard]] bool SeparatePanes() const { return showTrend_ && !showList_; }
    [[nodiscard]] bool NodeTag() const { return nodeTag_; }
    void SetNodeTag(bool on) { nodeTag_ = on; }
    [[nodiscard]] int MarkerRadius() const { return nodeTag_ ? 3 : 0; }

    [[nodiscard]] const CurveChecks& CurveChecked() const { return curveChecked_; }
    // Takes the boxes as they are.
    void TakeCurveChecks(const CurveChecks& checks) { curveChecked_ = checks; }
    // Takes the boxes unless none of the recording's curves would be left; false (nothing
    // changed) then, since the last curve shown cannot be switched off.
    [[nodiscard]] bool CheckCurves(const CurveChecks& checks);
    // A recording of one curve always shows it.
    void ShowSingleCurve();

private:
    // Recording.
    std::int32_t deviceType_ = 6;
    int sampleCount_ = 0;
    int curveCount_ = 0;
    std::u16string headerText_;

    // Browse.
    BrowseMode mode_ = BrowseMode::All;
    int days_ = 1;
    int months_ = 1;
    std::int64_t rangeFrom_ = 0;
    std::int64_t rangeTo_ = 0;
    std::u16string filterText_;

    // Fill and scales.
    std::optional<BrowseBounds> shownBounds_;
    int rowsShown_ = 0;
    XAxisPlan xFit_;  // its view width is the span the X zoom multiplies
    float yMin_ = 0;
    float yMax_ = 100;
    int xZoomChoice_ = kXZoomRestore;
    int yZoomChoice_ = kYZoomRestore;

    // Trend settings.
    int arrangement_ = 0;
    bool showList_ = true;
    bool showTrend_ = true;
    bool nodeTag_ = false;
    CurveChecks curveChecked_{};
};

}  // namespace tessaro
