/*
 * Holds the marks of a set of record files in memory and mirrors them in the files' sidecars. Load
 * joins the sidecars into one list sorted by time. Add, SetNote and Remove each edit a copy and
 * pass it to Store, which writes the sidecars and replaces the held list only once every write has
 * succeeded. ShareOf decides which marks a file gets. An index refers to the present order of
 * Marks(), which a change may alter.
 */
#include "report/sidecar_marks.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "report/marks_sidecar.h"

namespace tessaro {

namespace {

bool Earlier(const SurveyMark& a, const SurveyMark& b) {
    return std::tie(a.from, a.to) < std::tie(b.from, b.to);
}

// Both spans exclude their end: for samples in [100, 200) a mark from 200 to 210 does not touch,
// one from 190 to 200 does. A file without samples is touched by no mark.
bool Touches(const SidecarMarks::Source& s, const SurveyMark& m) {
    return s.first && s.end && m.from < *s.end && *s.first < m.to;
}

}  // namespace

std::optional<std::string> SidecarMarks::Load(std::vector<Source> sources) {
    sources_ = std::move(sources);
    marks_.clear();
    std::optional<std::string> error;
    for (const Source& s : sources_) {
        MarksRead read = ReadMarksFile(MarksSidecarPath(s.file));
        if (read.error) {
            // Only the first failure is reported, but reading goes on with the remaining files.
            if (!error)
                error = MarksSidecarPath(s.file).string() + ": " + *read.error;
            continue;
        }
        for (SurveyMark& m : read.marks) {
            if (std::find(marks_.begin(), marks_.end(), m) == marks_.end())
                marks_.push_back(std::move(m));
        }
    }
    std::stable_sort(marks_.begin(), marks_.end(), Earlier);
    return error;
}

void SidecarMarks::Clear() {
    sources_.clear();
    marks_.clear();
}

std::vector<SurveyMark> SidecarMarks::ShareOf(const Source& source,
                                              const std::vector<SurveyMark>& marks) const {
    std::vector<SurveyMark> share;
    for (const SurveyMark& m : marks) {
        // The search covers all sources, not just the given one: a mark that touches none goes to
        // every file instead of being lost.
        const bool anywhere = std::any_of(sources_.begin(), sources_.end(),
                                          [&](const Source& s) { return Touches(s, m); });
        if (!anywhere || Touches(source, m))
            share.push_back(m);
    }
    return share;
}

std::optional<std::string> SidecarMarks::Store(std::vector<SurveyMark> next) {
    std::stable_sort(next.begin(), next.end(), Earlier);
    std::vector<const Source*> written;
    for (const Source& s : sources_) {
        const std::vector<SurveyMark> before = ShareOf(s, marks_);
        const std::vector<SurveyMark> after = ShareOf(s, next);
        // A file whose share stays the same is not rewritten, so it cannot make the change fail.
        if (before == after)
            continue;
        std::string error;
        if (!WriteMarksFile(MarksSidecarPath(s.file), after, &error)) {
            // Back to what the sidecars held, so the files and the window keep agreeing.
            for (const Source* w : written)
                (void)WriteMarksFile(MarksSidecarPath(w->file), ShareOf(*w, marks_));
            return MarksSidecarPath(s.file).string() + ": " + error;
        }
        written.push_back(&s);
    }
    // The old list must last until here, as both the comparison and the restoring of files read
    // it.
    marks_ = std::move(next);
    return std::nullopt;
}

std::optional<std::string> SidecarMarks::Add(SurveyMark mark) {
    std::vector<SurveyMark> next = marks_;
    next.push_back(std::move(mark));
    return Store(std::move(next));
}

std::optional<std::string> SidecarMarks::SetNote(std::size_t index, std::string note) {
    if (index >= marks_.size())
        return std::string("there is no such mark");
    std::vector<SurveyMark> next = marks_;
    next[index].note = std::move(note);
    return Store(std::move(next));
}

std::optional<std::string> SidecarMarks::Remove(std::size_t index) {
    if (index >= marks_.size())
        return std::string("there is no such mark");
    std::vector<SurveyMark> next = marks_;
    next.erase(next.begin() + static_cast<std::ptrdiff_t>(index));
    return Store(std::move(next));
}

}  // namespace tessaro
