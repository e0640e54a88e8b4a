/*
 * Keeps the browse settings and the trend's scales as plain state and works out bounds, axes and
 * zooms from them. Entries go in through TakeCounts and TakeRangeDates, Browse turns the mode into
 * bounds, and BeginFill records those and resets the rows and zooms. The row count must be set
 * after BeginFill and before FitX, which plans from it. The zoom methods then work from the fitted
 * values that FitX and FitY left.
 */
#include "record_view/record_view_model.h"

#include <limits>
#include <utility>

namespace tessaro {

namespace {

constexpr std::int64_t kDay = 86400;

bool IsBlank(char16_t c) {
    // The white space a number box's text is trimmed of.
    switch (c) {
        case u' ':
        case u'\t':
        case u'\n':
        case u'\v':
        case u'\f':
        case u'\r':
        case u'\u0085':
        case u'\u00a0':
        case u'\u1680':
        case u'\u2028':
        case u'\u2029':
        case u'\u202f':
        case u'\u205f':
        case u'\u3000':
            return true;
        default:
            // The run of typographic spaces from U+2000 to U+200A; the zero-width space U+200B
            // just after it does not count as blank.
            return c >= u'\u2000' && c <= u'\u200a';
    }
}

// A whole decimal number with an optional sign and blanks around it, or none (also when it
// does not fit).
std::optional<long long> ParseWhole(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    // Takes one sign at most: in "+-5" or "- 5" the next character is no digit, so the loop below
    // refuses the text.
    if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    // Without this, an empty box or a lone sign would be read as 0.
    if (text.empty())
        return std::nullopt;
    // Counted as a negative number, which reaches one further than a positive one.
    long long value = 0;
    constexpr long long kLowest = std::numeric_limits<long long>::min();
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Tests before multiplying, since signed overflow is undefined. The division rounds
        // towards zero, which makes the limit exact. On a lowest value of -128, digit 8 gives
        // (-128 + 8) / 10 = -12, so -12 may go on to -128; digit 9 gives -119 / 10 = -11, so -12
        // is refused.
        if (value < (kLowest + digit) / 10)
            return std::nullopt;
        // "42" runs through 0, -4 and -42, and the sign is turned at the end.
        value = value * 10 - digit;
    }
    if (!negative) {
        // The lowest value has no positive counterpart, so negating it would overflow.
        if (value == kLowest)
            return std::nullopt;
        value = -value;
    }
    return value;
}

// Returns the message to show, or nothing once out is written; out stays untouched on a refusal.
// The check sees the full long long before the cast, so a huge entry is not judged by a wrapped
// int.
std::optional<std::u16string> CheckCount(std::u16string_view text,
                                         std::optional<std::u16string> (*check)(long long),
                                         int& out) {
    const std::optional<long long> value = ParseWhole(text);
    if (!value)
        return u"Please enter an integer.";
    if (auto problem = check(*value))
        return problem;
    out = static_cast<int>(*value);
    return std::nullopt;
}

std::int64_t StartOfDay(CalendarDate date) {
    // Takes the lower bound of a one-day range, so a day starts at the same instant here as in a
    // date-range browse.
    return BrowseDateRange(date, date).bounds->from;
}

}  // namespace

RecordViewModel::RecordViewModel(std::time_t now, int arrangement)
    : rangeFrom_(static_cast<std::int64_t>(now) - kDay),
      rangeTo_(static_cast<std::int64_t>(now)),
      arrangement_(arrangement) {}

void RecordViewModel::NewRecording(std::int32_t deviceType, int sampleCount,
                                   std::u16string headerText) {
    deviceType_ = deviceType;
    sampleCount_ = sampleCount;
    curveCount_ = 1;
    headerText_ = std::move(headerText);
    mode_ = BrowseMode::All;
    filterText_ = BrowseAll().filterText;
}

std::u16string RecordViewModel::SummaryText() const {
    return RecordSummaryText(headerText_, static_cast<std::size_t>(sampleCount_), filterText_,
                             static_cast<std::size_t>(rowsShown_));
}

BrowseInputs RecordViewModel::EnabledInputs() const {
    return {mode_ == BrowseMode::Days, mode_ == BrowseMode::Months, mode_ == BrowseMode::Range};
}

std::optional<BrowseEntryError> RecordViewModel::TakeCounts(std::u16string_view daysText,
                                                            std::u16string_view monthsText) {
    // Locals hold both counts until both pass. Writing days_ directly would keep the new day count
    // even when the months text is refused.
    int days = days_;
    int months = months_;
    if (auto problem = CheckCount(daysText, CheckBrowseDays, days))
        return BrowseEntryError{BrowseCount::Days, std::move(*problem)};
    if (auto problem = CheckCount(monthsText, CheckBrowseMonths, months))
        return BrowseEntryError{BrowseCount::Months, std::move(*problem)};
    days_ = days;
    months_ = months;
    return std::nullopt;
}

void RecordViewModel::TakeRangeDates(CalendarDate from, CalendarDate to) {
    // Compares dates, not instants: with 5 May 15:30 stored, a picker still on 5 May leaves 15:30
    // alone, while 6 May stores the start of that day.
    if (from != LocalDate(static_cast<std::time_t>(rangeFrom_)))
        rangeFrom_ = StartOfDay(from);
    if (to != LocalDate(static_cast<std::time_t>(rangeTo_)))
        rangeTo_ = StartOfDay(to);
}

std::optional<BrowseBounds> RecordViewModel::Browse(std::time_t now) {
    BrowseChoice choice;
    switch (mode_) {
        case BrowseMode::Days:
        case BrowseMode::Months:
            choice =
                mode_ == BrowseMode::Days ? BrowseDays(days_, now) : BrowseMonths(months_, now);
            // The date range shows the span the choice stands for.
            rangeFrom_ = choice.bounds->from;
            rangeTo_ = choice.bounds->to;
            break;
        case BrowseMode::Range:
            // Only the dates of the stored instants go in, so a time of day left by an earlier
            // browse plays no part.
            choice = BrowseDateRange(LocalDate(static_cast<std::time_t>(rangeFrom_)),
                                     LocalDate(static_cast<std::time_t>(rangeTo_)));
            break;
        case BrowseMode::All:
            choice = BrowseAll();
            break;
    }
    filterText_ = std::move(choice.filterText);
    // All gives no bounds, which the fill takes as no limit.
    return mode_ == BrowseMode::All ? std::nullopt : choice.bounds;
}

void RecordViewModel::BeginFill(const std::optional<BrowseBounds>& bounds) {
    xZoomChoice_ = kXZoomRestore;
    yZoomChoice_ = kYZoomRestore;
    rowsShown_ = 0;
    shownBounds_ = bounds;
}

XAxisPlan RecordViewModel::FitX() {
    xFit_ = PlanXAxis(static_cast<std::size_t>(rowsShown_));
    return xFit_;
}

void RecordViewModel::FitY(double maximum, double alarmHigh) {
    yMax_ = TrendTop(deviceType_, maximum, alarmHigh);
    yMin_ = 0;
    // A span this small would leave the axis without usable height: a top of 0.003 becomes 1.
    if (yMax_ - yMin_ < 0.005f)
        yMax_ = yMin_ + 1;
}

std::optional<XZoomPlan> RecordViewModel::ZoomX(int choice) {
    xZoomChoice_ = choice;
    if (rowsShown_ == 0)
        return std::nullopt;
    return PlanXZoomChoice(xFit_, choice);
}

std::vector<int> RecordViewModel::XZoomWidths() const {
    std::vector<int> widths;
    if (rowsShown_ == 0)
        return widths;
    // Each plan is dereferenced without a test, which rests on rows being shown and on the choice
    // being an index of XZoomChoices.
    for (int choice = 0; choice < static_cast<int>(XZoomChoices().size()); ++choice)
        widths.push_back(PlanXZoomChoice(xFit_, choice)->viewWidth);
    return widths;
}

int RecordViewModel::XZoomChoiceOfWidth(int width) const {
    const std::vector<int> widths = XZoomWidths();
    // The kept choice may be any number, and the widths are empty without rows, so the index is
    // checked before it is used.
    const auto at = [&](int choice) {
        return choice >= 0 && choice < static_cast<int>(widths.size()) &&
               widths[static_cast<std::size_t>(choice)] == width;
    };
    // Several choices can share a width, so the chosen one is tried first to keep the selection
    // from jumping. With widths 800, 800, 1600 and choice 1, a width of 800 gives 1, not 0.
    if (at(xZoomChoice_))
        return xZoomChoice_;
    for (int choice = 0; choice < static_cast<int>(widths.size()); ++choice) {
        if (at(choice))
            return choice;
    }
    return -1;
}

std::optional<YZoomPlan> RecordViewModel::ZoomY(int choice) {
    yZoomChoice_ = choice;
    const auto choices = YZoomChoices();
    // ZoomY indexes the choices itself, so it has to refuse one outside the list; the choice stays
    // stored all the same.
    if (rowsShown_ == 0 || choice < 0 || choice >= static_cast<int>(choices.size()))
        return std::nullopt;
    return PlanZoomY(yMin_, yMax_, choices[static_cast<std::size_t>(choice)].factor);
}

TrendAxes RecordViewModel::ShownAxes(std::size_t rows) const {
    TrendAxes axes;
    // At Restore there is no zoom plan, and the tick step comes from the caller's rows, which need
    // not equal rowsShown_.
    const auto xZoom =
        xZoomChoice_ != kXZoomRestore ? PlanXZoomChoice(xFit_, xZoomChoice_) : std::nullopt;
    axes.xTickStep = static_cast<float>(xZoom ? xZoom->tickStep : PlanXAxis(rows).tickStep);
    axes.yMin = yMin_;
    axes.yMax = yMax_;
    axes.yTickStep = YTickStep();
    const auto yChoices = YZoomChoices();
    // Restore is left out so that the axis keeps its fitted top and the tick step that follows the
    // pane layout. Any other valid choice replaces both; yMin stays as fitted.
    if (yZoomChoice_ >= 0 && yZoomChoice_ < static_cast<int>(yChoices.size()) &&
        yZoomChoice_ != kYZoomRestore) {
        const YZoomPlan plan =
            PlanZoomY(yMin_, yMax_, yChoices[static_cast<std::size_t>(yZoomChoice_)].factor);
        axes.yMax = plan.top;
        axes.yTickStep = plan.tickStep;
    }
    return axes;
}

void RecordViewModel::SetPanes(bool list, bool trend) {
    showList_ = list;
    showTrend_ = trend;
}

bool RecordViewModel::CheckCurves(const CurveChecks& checks) {
    int checked = 0;
    // Only the recording's own curves count: with one curve, a tick in the second box alone is
    // refused. Before the first recording curveCount_ is 0, so every set is refused. The count
    // must not exceed kCurveChecks, the size of the array.
    for (int i = 0; i < curveCount_; ++i)
        checked += checks[static_cast<std::size_t>(i)] ? 1 : 0;
    if (checked == 0)
        return false;
    curveChecked_ = checks;
    return true;
}

void RecordViewModel::ShowSingleCurve() {
    // Sets only the first box and leaves the others as they were.
    if (curveCount_ == 1)
        curveChecked_[0] = true;
}

}  // namespace tessaro
