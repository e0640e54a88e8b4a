#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "report/local_clock.h"
#include "report/period_figures.h"

namespace tessaro {

struct Campaign;

// Most periods one listing holds; a longer one is refused (choose a longer period).
inline constexpr std::size_t kMostPeriods = 1'000'000;

struct PeriodsResult {
    std::vector<PeriodFigures> periods;
    std::string error;  // the listing would be too long
};

// Every period of `length` from the one holding the campaign's first sample to the one holding
// its last, each with the figures of the samples it holds. With `kept` (one flag per campaign
// sample), only the samples flagged count; the others are missing time.
[[nodiscard]] PeriodsResult ComputePeriods(const Campaign& campaign, PeriodLength length,
                                           const std::vector<bool>* kept = nullptr);

// The high alarm of each recording of a campaign, by index.
[[nodiscard]] std::vector<double> HighAlarms(const Campaign& campaign);

}  // namespace tessaro
