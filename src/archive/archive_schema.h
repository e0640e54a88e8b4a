#pragma once

#include <string>

#include "archive/archive_types.h"

namespace tessaro::archive {

// What both engines share of the tables: the columns a recording is listed with, in the order
// the backends read them, and the order of a listing.
// An archive of schema 1 that is only read (not migrated) has no live recordings: its columns
// for them read as constants.
[[nodiscard]] const char* InfoColumns(int version);
inline constexpr int kInfoColumnCount = 25;
inline constexpr const char* kListOrder = " ORDER BY start_time DESC, id DESC";

// The tables of schema 1, as each engine creates them. The survey texts are bytes (BLOB /
// bytea) so any text round-trips; every `*_key` column is its field's SearchKey.
[[nodiscard]] const char* SqliteSchemaSql();
// In PostgreSQL every number is a bigint or a double precision, so binary results read one way.
[[nodiscard]] const char* PostgresSchemaSql();

// The step from schema 1 to 2 (live recordings: their kind, token, batches and whether they are
// still open), as each engine runs it.
[[nodiscard]] const char* SqliteSchema2Sql();
[[nodiscard]] const char* PostgresSchema2Sql();

// "download" / "live" as the kind column holds it, and back.
[[nodiscard]] RecordingKind RecordingKindOf(const std::string& word);

// "exclude" or "event", and back (Event for anything else).
[[nodiscard]] const char* MarkKindWord(MarkKind kind);
[[nodiscard]] MarkKind MarkKindOf(const std::string& word);

// The message for an archive made by a newer program.
[[nodiscard]] std::string NewerSchemaMessage(int found);

}  // namespace tessaro::archive
