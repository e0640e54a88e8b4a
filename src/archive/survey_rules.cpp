#include "archive/survey_rules.h"

#include "report/survey_form.h"

namespace tessaro::archive {

// The report layer's rule, which the Survey Fields dialog and tessaro-cli report read the same
// levels through.
CalibrationParse ParseCalibration(std::string_view text) {
    const SurveyNumber level = ParseCalibrationLevel(text);
    CalibrationParse parse;
    parse.ok = level.ok;
    parse.value = level.value;
    if (!level.ok)
        parse.error = "expects " + std::string(kCalibrationExpects);
    return parse;
}

}  // namespace tessaro::archive
