/*
 * Turns enum values into fixed words and handles partial survey edits. A SurveyEdit field that
 * holds a value is both listed by FieldNames and copied by ApplyTo, so a new field has to be added
 * to both, and to Empty, in step.
 */
#include "archive/archive_types.h"

namespace tessaro::archive {

const char* AddStatusWord(AddStatus status) {
    switch (status) {
        case AddStatus::Added:
            return "added";
        case AddStatus::Present:
            return "present";
        case AddStatus::Overlap:
            return "overlap";
    }
    return "";
}

std::string SurveyEdit::FieldNames() const {
    std::string names;
    const auto add = [&names](bool set, const char* name) {
        if (!set)
            return;
        if (!names.empty())
            names.push_back(',');
        names += name;
    };
    add(site.has_value(), "site");
    add(position.has_value(), "position");
    add(operatorName.has_value(), "operator");
    add(note.has_value(), "note");
    add(weather.has_value(), "weather");
    add(calBefore.has_value(), "cal-before");
    add(calAfter.has_value(), "cal-after");
    return names;
}

void SurveyEdit::ApplyTo(SurveyFields& fields) const {
    if (site)
        fields.site = *site;
    if (position)
        fields.position = *position;
    if (operatorName)
        fields.operatorName = *operatorName;
    if (note)
        fields.note = *note;
    if (weather)
        fields.weather = *weather;
    // Dereferencing once yields the inner optional, so an edit holding an empty inner value passes
    // this test and clears the stored check, while an edit without one leaves it.
    if (calBefore)
        fields.calBefore = *calBefore;
    if (calAfter)
        fields.calAfter = *calAfter;
}

const char* RecordingKindWord(RecordingKind kind) {
    return kind == RecordingKind::Live ? "live" : "download";
}

}  // namespace tessaro::archive
