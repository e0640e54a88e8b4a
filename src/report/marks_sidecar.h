#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/survey_marks.h"

namespace tessaro {

// The marks of a record file that is not in the archive live beside it, in NAME.TRec.marks.json:
//
//   {"format": "tessaro-marks", "version": 1, "marks": [
//     {"from": "2027-01-04 10:00:00", "to": "2027-01-04 10:15:00", "kind": "exclude",
//      "note": "rain", "author": "ana", "created": "2027-01-04T12:00:00Z"}]}
//
// Times are the local wall clock the samples show, as the meter counts it. Other members are
// ignored, so later versions can add to a mark.

// The sidecar's path for a record file: its whole name followed by ".marks.json".
[[nodiscard]] std::filesystem::path MarksSidecarPath(const std::filesystem::path& recordFile);

// Largest sidecar read, and most marks in it.
inline constexpr std::size_t kMostSidecarBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMostMarks = 100'000;

// The marks in a sidecar's text, or why it cannot be read (naming the mark at fault).
struct MarksParse {
    std::vector<SurveyMark> marks;
    std::optional<std::string> error;
};
[[nodiscard]] MarksParse ParseMarksJson(std::string_view json);

// The sidecar's text of `marks`.
[[nodiscard]] std::string MarksJson(std::span<const SurveyMark> marks);

// Reads the sidecar at `path`. A missing file is no marks and no error; a file that cannot be
// read or parsed is an error and no marks.
struct MarksRead {
    bool found = false;
    std::vector<SurveyMark> marks;
    std::optional<std::string> error;
};
[[nodiscard]] MarksRead ReadMarksFile(const std::filesystem::path& path);

// Writes the sidecar whole or not at all; no marks removes it. False with `error` filled.
[[nodiscard]] bool WriteMarksFile(const std::filesystem::path& path,
                                  std::span<const SurveyMark> marks, std::string* error = nullptr);

}  // namespace tessaro
