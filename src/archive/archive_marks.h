#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_types.h"
#include "archive/archive_url.h"
#include "report/mark_place.h"

namespace tessaro::archive {

// The marks of archived recordings a window shows, kept in the archive's marks table: a new mark
// goes to the recording whose samples it touches (the first such one; the first recording when
// it touches none), a note change and a removal to the mark's own row. Each change opens the
// archive, is one transaction there with its audit-trail row, and when it fails nothing changes
// here and the message says why.
class ArchiveMarks final : public MarkPlace {
public:
    struct Source {
        std::int64_t recordingId = 0;
        // Its samples' instants: [first, end); none for a recording without samples.
        std::optional<std::int64_t> first;
        std::optional<std::int64_t> end;
    };

    ArchiveMarks(ArchiveUrl url, std::string who);

    // Takes the marks the archive holds for these recordings (as fetched with them).
    void Load(std::vector<Source> sources, const std::vector<Mark>& marks);
    // Reads them again from the archive; the reason when it cannot.
    std::optional<std::string> Reload(std::vector<Source> sources);

    [[nodiscard]] const std::vector<SurveyMark>& Marks() const override { return marks_; }
    std::optional<std::string> Add(SurveyMark mark) override;
    std::optional<std::string> SetNote(std::size_t index, std::string note) override;
    std::optional<std::string> Remove(std::size_t index) override;

private:
    void Sort();
    [[nodiscard]] std::int64_t RecordingFor(const SurveyMark& mark) const;

    ArchiveUrl url_;
    std::string who_;
    std::vector<Source> sources_;
    std::vector<SurveyMark> marks_;
    std::vector<std::int64_t> ids_;  // the archive's id of each mark in marks_
};

}  // namespace tessaro::archive
