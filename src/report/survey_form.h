#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaro {

// The survey fields of a report as the user types them, before they are taken: the Survey
// Fields dialog holds one, and tessaro-cli reads its options through the same rules, so a value
// one front end refuses the other refuses too. Texts are UTF-8.
struct SurveyForm {
    std::string title;  // empty: the recording's test name
    std::string site;
    std::string position;
    std::string operatorName;
    std::string weather;
    std::string note;
    std::string calBefore;  // the calibrator's level before and after, dB; empty: not given
    std::string calAfter;
    std::string exposure;  // hours (workplace noise); empty: the recording's duration

    friend bool operator==(const SurveyForm&, const SurveyForm&) = default;
};

// The form's fields in the order the dialog shows them, to say which one a message is about.
enum class SurveyField {
    Title,
    Site,
    Position,
    Operator,
    Weather,
    Note,
    CalBefore,
    CalAfter,
    Exposure,
};

// The caption of a field, as the dialog labels it, its access key after '&' ("Calibration
// &Before(dB):"); messages name the field without the '&' and the colon.
[[nodiscard]] std::string_view SurveyFieldCaption(SurveyField field);

// What a number field accepts, for messages: "decibels from 0 to 200", "hours, more than 0 and
// at most 168".
inline constexpr std::string_view kCalibrationExpects = "decibels from 0 to 200";
inline constexpr std::string_view kExposureExpects = "hours, more than 0 and at most 168";

// A number field read: `ok` false when the text is not a value the field accepts; `value`
// empty for a text that is empty or blank (not given).
struct SurveyNumber {
    bool ok = true;
    std::optional<double> value;
};

// A calibrator level: blanks around a decimal number (a decimal point, whatever the locale),
// from 0 to 200 dB.
[[nodiscard]] SurveyNumber ParseCalibrationLevel(std::string_view text);
// An exposure time in hours: more than 0 and at most a week.
[[nodiscard]] SurveyNumber ParseExposureHours(std::string_view text);

struct SurveyFormError {
    SurveyField field;
    std::string message;  // "Calibration Before(dB) expects decibels from 0 to 200, not 'loud'."

    friend bool operator==(const SurveyFormError&, const SurveyFormError&) = default;
};

// The check of one number field while the user types, or on OK: the message, or none.
[[nodiscard]] std::optional<SurveyFormError> CheckSurveyField(const SurveyForm& form,
                                                              SurveyField field);

// OK (button or Enter): the first field in the form's order that holds a value it does not
// accept; none when the form can be taken. The exposure time counts only when it is used (the
// workplace template).
[[nodiscard]] std::optional<SurveyFormError> CheckSurveyForm(const SurveyForm& form,
                                                             bool exposureUsed);

}  // namespace tessaro
