#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro {

struct Campaign;
struct RecordRows;

// What a mark says about its range: leave the samples out of the figures, or only note an event.
enum class MarkKind { Exclude, Event };

// A range [from, to) of a recording's time with a kind and a note: a sample taken at t is
// inside when from <= t < to. Who made the mark and when travel with it.
struct SurveyMark {
    std::int64_t from = 0;  // instants, seconds since 1970 UTC
    std::int64_t to = 0;
    MarkKind kind = MarkKind::Exclude;
    std::string note;     // UTF-8
    std::string author;   // who marked it; may be empty
    std::string created;  // when, "YYYY-MM-DDTHH:MM:SSZ"; may be empty

    [[nodiscard]] bool Holds(std::int64_t t) const { return from <= t && t < to; }
    friend bool operator==(const SurveyMark&, const SurveyMark&) = default;
};

// "exclude" or "event", and back.
[[nodiscard]] std::string_view MarkKindName(MarkKind kind);
[[nodiscard]] std::optional<MarkKind> ParseMarkKind(std::string_view text);

[[nodiscard]] bool HasExclusions(std::span<const SurveyMark> marks);

// For each sample of `instants` (in time order), whether no exclude mark holds it.
[[nodiscard]] std::vector<bool> KeptByMarks(std::span<const std::int64_t> instants,
                                            std::span<const SurveyMark> marks);
[[nodiscard]] std::vector<bool> KeptByMarks(const Campaign& campaign,
                                            std::span<const SurveyMark> marks);

// The rows without those an exclude mark holds (the table of texts is left empty): what the
// statistics of the kept samples are computed from.
[[nodiscard]] RecordRows WithoutExcluded(const RecordRows& rows, std::span<const SurveyMark> marks);

// A local wall-clock time "YYYY-MM-DD HH:MM:SS" as the instant the samples' times give it, and
// back. None for a text that is not such a time.
[[nodiscard]] std::optional<std::int64_t> ParseMarkTime(std::string_view text);
[[nodiscard]] std::string MarkTimeText(std::int64_t instant);

// "FROM/TO" with both times as above and FROM before TO: an exclude mark. Otherwise none and
// `error` says why.
[[nodiscard]] std::optional<SurveyMark> ParseExcludeRange(std::string_view text,
                                                          std::string& error);

}  // namespace tessaro
