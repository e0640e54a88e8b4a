#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "report/mark_place.h"
#include "report/survey_marks.h"

namespace tessaro {

// The marks of the record files a window shows (one recording, or the downloads of a campaign),
// kept in each file's sidecar. Loading joins the files' marks (a mark several files carry is
// kept once); a change is written at once to the sidecar of every file whose samples the mark
// touches (every file, when it touches none), and when a write fails nothing changes, on disk
// or here, and the message says why.
class SidecarMarks final : public MarkPlace {
public:
    struct Source {
        std::filesystem::path file;  // the record file
        // Its samples' instants: [first, end) with end the last sample plus its interval. None
        // for a file without samples.
        std::optional<std::int64_t> first;
        std::optional<std::int64_t> end;
    };

    // Reads every source's sidecar. A sidecar that cannot be read is an error naming it; the
    // marks of the others are still taken.
    std::optional<std::string> Load(std::vector<Source> sources);
    void Clear();

    [[nodiscard]] const std::vector<SurveyMark>& Marks() const override { return marks_; }
    std::optional<std::string> Add(SurveyMark mark) override;
    std::optional<std::string> SetNote(std::size_t index, std::string note) override;
    std::optional<std::string> Remove(std::size_t index) override;

private:
    // Writes the marks `next` to every sidecar whose share of them differs from what `marks_`
    // gives it; on a failure puts back the sidecars already written.
    std::optional<std::string> Store(std::vector<SurveyMark> next);
    [[nodiscard]] std::vector<SurveyMark> ShareOf(const Source& source,
                                                  const std::vector<SurveyMark>& marks) const;

    std::vector<Source> sources_;
    std::vector<SurveyMark> marks_;
};

}  // namespace tessaro
