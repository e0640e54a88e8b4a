/*
 * Fills the sheets by computing each listing from all samples and, when a mark excludes time,
 * running the same computation again with the flags of KeptByMarks. SideBySide then joins the two
 * tables behind their shared key columns. The flags follow the order of campaign.samples, so one
 * set serves both the hours and the days.
 */
#include "report/survey_export.h"

#include <vector>

#include "report/survey_campaign.h"
#include "report/survey_marks.h"
#include "report/survey_periods.h"
#include "report/survey_tables.h"

namespace tessaro {

namespace {

// Periods keep their start, end; days their date.
constexpr std::size_t kPeriodKeyColumns = 2;
constexpr std::size_t kDayKeyColumns = 1;

// A light campaign leaves `rating` unused, its days being plain periods of length Day. A null
// `kept` counts every sample.
SurveyTable DaysOf(const Campaign& campaign, const DayRating& rating,
                   const std::vector<bool>* kept) {
    if (campaign.Sound())
        return SoundDaysTable(rating, ComputeSurveyDays(campaign, rating, kept).days,
                              /*alarmCounts=*/true);
    return LightDaysTable(campaign, ComputePeriods(campaign, PeriodLength::Day, kept).periods);
}

}  // namespace

void AddSurveySheets(ExportExtras& extras, const Campaign& campaign,
                     std::span<const SurveyMark> marks, const DayRating& rating) {
    extras.survey = true;
    extras.periods = PeriodsTable(campaign, ComputePeriods(campaign, PeriodLength::Hour).periods);
    extras.days = DaysOf(campaign, rating, nullptr);
    if (HasExclusions(marks)) {
        const std::vector<bool> kept = KeptByMarks(campaign, marks);
        extras.periods = SideBySide(
            extras.periods,
            PeriodsTable(campaign, ComputePeriods(campaign, PeriodLength::Hour, &kept).periods),
            kPeriodKeyColumns);
        extras.days = SideBySide(extras.days, DaysOf(campaign, rating, &kept), kDayKeyColumns);
    }
    extras.marks = MarksTable(marks);
}

}  // namespace tessaro
