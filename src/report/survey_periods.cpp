/*
 * Walks the samples once and closes a period each time a sample lies at or past its end. One
 * accumulator serves all periods in turn, so the samples must be in time order and Finish must
 * come before the next period's first Add.
 */
#include "report/survey_periods.h"

#include "report/survey_campaign.h"

namespace tessaro {

std::vector<double> HighAlarms(const Campaign& campaign) {
    std::vector<double> alarms;
    alarms.reserve(campaign.recordings.size());
    for (const CampaignRecording& r : campaign.recordings)
        alarms.push_back(r.alarmHigh);
    return alarms;
}

PeriodsResult ComputePeriods(const Campaign& campaign, PeriodLength length,
                             const std::vector<bool>* kept) {
    PeriodsResult result;
    const std::vector<SurveySample>& samples = campaign.samples;
    if (samples.empty())
        return result;
    const std::int64_t clock = PeriodSeconds(length);
    const std::vector<double> alarms = HighAlarms(campaign);
    FigureAccumulator figures(campaign.Sound(), alarms);

    // A rough count first, so a listing far too long is refused before it is built.
    const std::int64_t span = samples.back().instant - samples.front().instant;
    if (span / clock > static_cast<std::int64_t>(kMostPeriods)) {
        result.error =
            "more than " + std::to_string(kMostPeriods) + " periods: choose a longer period length";
        return result;
    }
    std::int64_t start = PeriodStartOf(samples.front().instant, clock);
    std::int64_t end = NextPeriodStart(start, clock);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const SurveySample& s = samples[i];
        // A gap in the samples passes through this loop several times and leaves a period without
        // samples for each step, so the listing has no holes.
        while (s.instant >= end) {
            result.periods.push_back(figures.Finish(start, end));
            start = end;
            end = NextPeriodStart(start, clock);
        }
        // The flag is tested after the periods have moved on, so samples left out still shape the
        // listing, and it has the same periods with or without `kept`. A sample beyond the end of
        // the flags is not counted.
        if (kept == nullptr || (i < kept->size() && (*kept)[i]))
            figures.Add(s);
    }
    result.periods.push_back(figures.Finish(start, end));
    return result;
}

}  // namespace tessaro
