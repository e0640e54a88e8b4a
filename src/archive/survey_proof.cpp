/*
 * Turns an archived recording and its audit entries into the plain values a survey report takes,
 * with the trail as one line of text and the marks in the report layer's own type.
 */
#include "archive/survey_proof.h"

namespace tessaro::archive {

// An edit by ann with detail "site" gives "changed after it was added: edit by ann at TIME
// (site)"; further changes follow after "; ".
std::string TrailText(const std::vector<AuditEntry>& trail) {
    std::string changes;
    for (const AuditEntry& entry : trail) {
        // Adding is not a change, so a trail of adds alone reads as unchanged.
        if (entry.action == "add")
            continue;
        if (!changes.empty())
            changes += "; ";
        changes += entry.action + " by " + entry.who + " at " + MarkTimeText(entry.at);
        if (!entry.detail.empty())
            changes += " (" + entry.detail + ")";
    }
    return changes.empty() ? "no change since it was added"
                           : "changed after it was added: " + changes;
}

SurveyMark SurveyMarkOf(const Mark& m) {
    SurveyMark mark;
    mark.from = m.fromTime;
    mark.to = m.toTime;
    // Every kind other than Exclude becomes Event.
    mark.kind = m.kind == archive::MarkKind::Exclude ? tessaro::MarkKind::Exclude
                                                     : tessaro::MarkKind::Event;
    mark.note = m.note;
    mark.author = m.madeBy;
    return mark;
}

ArchivedSource ArchivedSourceOf(const ArchivedRecording& recording,
                                const std::vector<AuditEntry>& trail) {
    ArchivedSource source;
    source.id = recording.info.id;
    source.survey = recording.info.survey;
    source.model = recording.info.model;
    source.sha256 = recording.info.sha256;
    source.trail = TrailText(trail);
    for (const Mark& m : recording.marks)
        source.marks.push_back(SurveyMarkOf(m));
    return source;
}

}  // namespace tessaro::archive
