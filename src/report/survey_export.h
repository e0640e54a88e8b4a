#pragma once

#include <span>

#include "report/record_summary.h"
#include "report/survey_days.h"

namespace tessaro {

struct Campaign;
struct SurveyMark;

// Fills the survey sheets of an export: hourly periods, the days (sound rated by `rating`, with
// the samples above the high alarm per period; light by the daylight bands) and the marks. When the
// marks exclude any time, the figures of the kept samples stand beside those of all samples.
void AddSurveySheets(ExportExtras& extras, const Campaign& campaign,
                     std::span<const SurveyMark> marks,
                     const DayRating& rating = PresetRating(DayPreset::Lden));

}  // namespace tessaro
