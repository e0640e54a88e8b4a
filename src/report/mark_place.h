#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/survey_marks.h"

namespace tessaro {

// Where the marks of the recordings a window shows are kept: the sidecars beside their record
// files, or the archive that holds them. Every change is kept at once; a change that cannot be
// kept returns why and changes nothing.
class MarkPlace {
public:
    virtual ~MarkPlace() = default;

    [[nodiscard]] virtual const std::vector<SurveyMark>& Marks() const = 0;
    [[nodiscard]] bool Empty() const { return Marks().empty(); }

    // The marks in time order afterwards; `index` is into Marks().
    virtual std::optional<std::string> Add(SurveyMark mark) = 0;
    virtual std::optional<std::string> SetNote(std::size_t index, std::string note) = 0;
    virtual std::optional<std::string> Remove(std::size_t index) = 0;

    // The first mark holding instant `t`, if any.
    [[nodiscard]] std::optional<std::size_t> MarkAt(std::int64_t t) const {
        const auto& marks = Marks();
        for (std::size_t i = 0; i < marks.size(); ++i) {
            if (marks[i].Holds(t))
                return i;
        }
        return std::nullopt;
    }
};

}  // namespace tessaro
