/*
 * Converts mark kinds to and from their stored words and builds the refusal text for a schema that
 * is too new.
 */
#include "archive/archive_schema.h"

#include "archive/archive_store.h"

namespace tessaro::archive {

const char* MarkKindWord(MarkKind kind) {
    return kind == MarkKind::Exclude ? "exclude" : "event";
}

MarkKind MarkKindOf(const std::string& word) {
    return word == "exclude" ? MarkKind::Exclude : MarkKind::Event;
}

// A found version of 3 reads "schema 3; this one reads up to 2".
std::string NewerSchemaMessage(int found) {
    return "the archive was made by a newer version of this program (schema " +
           std::to_string(found) + "; this one reads up to " + std::to_string(kSchemaVersion) +
           "); it is left as it is";
}

}  // namespace tessaro::archive
