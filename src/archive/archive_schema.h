#pragma once

#include <string>

#include "archive/archive_types.h"

namespace tessaro::archive {

// What both engines share of the tables: the columns a recording is listed with, in the order
// the backends read them, and the order of a listing.
inline constexpr const char* kInfoColumns =
    "id, sha256, device_type, model, serial, test_name, start_time, interval_seconds, "
    "sample_count, weighting, unit, level, download_time, added_at, added_by, site, position, "
    "operator, note, weather, cal_before, cal_after, overlap_of";
inline constexpr int kInfoColumnCount = 23;
inline constexpr const char* kListOrder = " ORDER BY start_time DESC, id DESC";

// The tables of schema 1, as each engine creates them. The survey texts are bytes (BLOB /
// bytea) so any text round-trips; every `*_key` column is its field's SearchKey.
[[nodiscard]] const char* SqliteSchemaSql();
// In PostgreSQL every number is a bigint or a double precision, so binary results read one way.
[[nodiscard]] const char* PostgresSchemaSql();

// "exclude" or "event", and back (Event for anything else).
[[nodiscard]] const char* MarkKindWord(MarkKind kind);
[[nodiscard]] MarkKind MarkKindOf(const std::string& word);

// The message for an archive made by a newer program.
[[nodiscard]] std::string NewerSchemaMessage(int found);

}  // namespace tessaro::archive
