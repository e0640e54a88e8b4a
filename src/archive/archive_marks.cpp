/*
 * Keeps a window's list of marks in step with the archive. Every change runs against the archive
 * first and reaches the lists here only when that succeeds. `marks_` and `ids_` run in parallel,
 * so one index addresses both and they must be reordered and erased together. Loading and adding
 * sort by time, which can shift the indexes a caller holds.
 */
#include "archive/archive_marks.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <utility>

#include "archive/archive_store.h"
#include "archive/survey_proof.h"

namespace tessaro::archive {

namespace {

Mark ArchiveMarkOf(const SurveyMark& m, std::int64_t recording) {
    Mark mark;
    mark.recordingId = recording;
    mark.fromTime = m.from;
    mark.toTime = m.to;
    mark.kind = m.kind == tessaro::MarkKind::Exclude ? archive::MarkKind::Exclude
                                                     : archive::MarkKind::Event;
    mark.note = m.note;
    return mark;
}

// Runs one change on the archive; the reason when it fails.
template <typename Change>
std::optional<std::string> OnArchive(const ArchiveUrl& url, Change change) {
    // Existing mode keeps a change from creating a new archive where one is missing. The store
    // lives for this one call, and a standard exception from opening or changing becomes the
    // returned text.
    try {
        auto store = OpenArchive(url, OpenMode::Existing);
        change(*store);
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

}  // namespace

ArchiveMarks::ArchiveMarks(ArchiveUrl url, std::string who)
    : url_(std::move(url)), who_(std::move(who)) {}

void ArchiveMarks::Load(std::vector<Source> sources, const std::vector<Mark>& marks) {
    sources_ = std::move(sources);
    marks_.clear();
    ids_.clear();
    for (const Mark& m : marks) {
        marks_.push_back(SurveyMarkOf(m));
        if (m.madeAt > 0)
            marks_.back().created = MarkTimeText(m.madeAt);
        ids_.push_back(m.id);
    }
    Sort();
}

// The marks are gathered in a local list first, so a failure partway leaves the earlier sources
// and marks in place. A recording no longer in the archive adds no marks.
std::optional<std::string> ArchiveMarks::Reload(std::vector<Source> sources) {
    std::vector<Mark> marks;
    const auto error = OnArchive(url_, [&](ArchiveStore& store) {
        for (const Source& s : sources) {
            if (auto r = store.Get(s.recordingId))
                marks.insert(marks.end(), r->marks.begin(), r->marks.end());
        }
    });
    if (error)
        return error;
    Load(std::move(sources), marks);
    return std::nullopt;
}

void ArchiveMarks::Sort() {
    // Sorts positions rather than marks, so the ids can follow the same order: start times 30, 10,
    // 20 give the order 1, 2, 0. Marks with equal spans keep their relative order.
    std::vector<std::size_t> order(marks_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(marks_[a].from, marks_[a].to) < std::pair(marks_[b].from, marks_[b].to);
    });
    std::vector<SurveyMark> marks;
    std::vector<std::int64_t> ids;
    for (const std::size_t i : order) {
        marks.push_back(std::move(marks_[i]));
        ids.push_back(ids_[i]);
    }
    marks_ = std::move(marks);
    ids_ = std::move(ids);
}

std::int64_t ArchiveMarks::RecordingFor(const SurveyMark& mark) const {
    for (const Source& s : sources_) {
        // Half-open spans overlap when each starts before the other ends. A mark with no length
        // counts as one unit long: from 100 to 100 it touches samples [100, 200) but not [0, 100).
        if (s.first && s.end && mark.from < *s.end && *s.first < std::max(mark.to, mark.from + 1))
            return s.recordingId;
    }
    return sources_.empty() ? 0 : sources_.front().recordingId;
}

std::optional<std::string> ArchiveMarks::Add(SurveyMark mark) {
    if (sources_.empty())
        return std::string("no archived recording is shown");
    std::int64_t id = 0;
    // The archive assigns the id, which is needed later to edit or remove this mark, so the mark
    // joins the list only after the call returns.
    if (auto error = OnArchive(url_, [&](ArchiveStore& store) {
            id = store.AddMark(ArchiveMarkOf(mark, RecordingFor(mark)), who_);
        }))
        return error;
    mark.author = who_;
    marks_.push_back(std::move(mark));
    ids_.push_back(id);
    Sort();
    return std::nullopt;
}

std::optional<std::string> ArchiveMarks::SetNote(std::size_t index, std::string note) {
    if (index >= marks_.size())
        return std::string("no such mark");
    bool found = true;
    if (auto error = OnArchive(
            url_, [&](ArchiveStore& store) { found = store.EditMark(ids_[index], note, who_); }))
        return error;
    // The row is gone, so the note here stays unchanged too; the mark remains listed until the
    // next load.
    if (!found)
        return std::string("the mark is no longer in the archive");
    marks_[index].note = std::move(note);
    return std::nullopt;
}

std::optional<std::string> ArchiveMarks::Remove(std::size_t index) {
    if (index >= marks_.size())
        return std::string("no such mark");
    bool found = true;
    if (auto error = OnArchive(
            url_, [&](ArchiveStore& store) { found = store.RemoveMark(ids_[index], who_); }))
        return error;
    const auto at = static_cast<std::ptrdiff_t>(index);
    marks_.erase(marks_.begin() + at);
    ids_.erase(ids_.begin() + at);
    // A mark someone else removed already is gone either way.
    (void)found;
    return std::nullopt;
}

}  // namespace tessaro::archive
