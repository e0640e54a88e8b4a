/*
 * Checks the typed number fields of a survey and words the message for one that is refused.
 * CheckSurveyForm goes through the number fields in order and hands each to CheckSurveyField,
 * which picks the parser and the matching wording. Both parsers end in ReadInRange, which trims
 * blanks, reads the decimal and tests the bounds. Nothing is stored, so a check can run at each
 * keystroke.
 */
#include "report/survey_form.h"

#include <charconv>
#include <cmath>

namespace tessaro {

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A plain decimal number, whatever the locale: digits with a decimal point, an optional minus;
// no exponent, no "inf" or "nan", nothing after it (the archive's calibration rule reads the same).
std::optional<double> ReadDecimal(std::string_view text) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, v, std::chars_format::fixed);
    // from_chars stops at the first character it cannot use, so "94,0" reads as 94 and stops at
    // the comma, and "1e3" stops at the 'e'. Comparing `stop` with `end` refuses both. The
    // isfinite test refuses "inf" and "nan", which from_chars does accept.
    if (error != std::errc{} || stop != end || !std::isfinite(v))
        return std::nullopt;
    return v == 0 ? 0.0 : v;  // "-0" is 0, not a level printed "-0.0"
}

// Blank text is accepted without a value, while bad text gives ok == false, so callers must look
// at both members. `lowIncluded` decides about the lower bound itself: "0" is a valid calibration
// level but not a valid exposure time. The upper bound is included in both.
SurveyNumber ReadInRange(std::string_view text, double low, bool lowIncluded, double high) {
    text = Trimmed(text);
    if (text.empty())
        return {};
    const auto v = ReadDecimal(text);
    if (!v || *v > high || *v < low || (!lowIncluded && *v == low))
        return {false, std::nullopt};
    return {true, *v};
}

// The reference points into `form` and lasts only as long as the form does.
const std::string& FieldText(const SurveyForm& form, SurveyField field) {
    switch (field) {
        case SurveyField::Title:
            return form.title;
        case SurveyField::Site:
            return form.site;
        case SurveyField::Position:
            return form.position;
        case SurveyField::Operator:
            return form.operatorName;
        case SurveyField::Weather:
            return form.weather;
        case SurveyField::Note:
            return form.note;
        case SurveyField::CalBefore:
            return form.calBefore;
        case SurveyField::CalAfter:
            return form.calAfter;
        case SurveyField::Exposure:
            break;
    }
    return form.exposure;
}

// "Calibration &Before(dB):" as a message names it: "Calibration Before(dB)".
std::string FieldName(SurveyField field) {
    std::string name;
    for (const char c : SurveyFieldCaption(field)) {
        if (c != '&')
            name.push_back(c);
    }
    if (!name.empty() && name.back() == ':')
        name.pop_back();
    return name;
}

// The text a message quotes: at most 40 bytes, cut before a character, not inside one.
std::string Quoted(std::string_view text) {
    text = Trimmed(text);
    if (text.size() <= 40)
        return std::string(text);
    std::size_t cut = 40;
    // UTF-8 continuation bytes have the top bits 10. If a two-byte character fills bytes 39 and
    // 40, text[40] is a continuation byte, so the cut moves back to 39 and the whole character is
    // dropped. Reading text[40] is within bounds because shorter texts have already returned.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "...";
}

}  // namespace

// The letters after '&' differ from field to field (T, S, P, O, W, N, B, A, E), so a new caption
// needs a letter not yet taken.
std::string_view SurveyFieldCaption(SurveyField field) {
    switch (field) {
        case SurveyField::Title:
            return "&Title:";
        case SurveyField::Site:
            return "&Site:";
        case SurveyField::Position:
            return "&Position:";
        case SurveyField::Operator:
            return "&Operator:";
        case SurveyField::Weather:
            return "&Weather:";
        case SurveyField::Note:
            return "&Note:";
        case SurveyField::CalBefore:
            return "Calibration &Before(dB):";
        case SurveyField::CalAfter:
            return "Calibration &After(dB):";
        case SurveyField::Exposure:
            return "&Exposure Time(h):";
    }
    return "";
}

SurveyNumber ParseCalibrationLevel(std::string_view text) {
    return ReadInRange(text, 0, true, 200);
}

// The bounds are repeated in words in kExposureExpects, so the two must change together; the same
// goes for the calibration level and kCalibrationExpects.
SurveyNumber ParseExposureHours(std::string_view text) {
    return ReadInRange(text, 0, false, 24 * 7);
}

std::optional<SurveyFormError> CheckSurveyField(const SurveyForm& form, SurveyField field) {
    std::string_view expects;
    SurveyNumber read;
    switch (field) {
        case SurveyField::CalBefore:
        case SurveyField::CalAfter:
            read = ParseCalibrationLevel(FieldText(form, field));
            expects = kCalibrationExpects;
            break;
        case SurveyField::Exposure:
            read = ParseExposureHours(form.exposure);
            expects = kExposureExpects;
            break;
        default:
            return std::nullopt;  // texts: anything, empty shows as "not given"
    }
    if (read.ok)
        return std::nullopt;
    return SurveyFormError{field, FieldName(field) + " expects " + std::string(expects) +
                                      ", not '" + Quoted(FieldText(form, field)) + "'."};
}

std::optional<SurveyFormError> CheckSurveyForm(const SurveyForm& form, bool exposureUsed) {
    for (const SurveyField field :
         {SurveyField::CalBefore, SurveyField::CalAfter, SurveyField::Exposure}) {
        // An exposure text that is not used cannot hold up the form, even if it is no number.
        if (field == SurveyField::Exposure && !exposureUsed)
            continue;
        if (auto error = CheckSurveyField(form, field))
            return error;
    }
    return std::nullopt;
}

}  // namespace tessaro
