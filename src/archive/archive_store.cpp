/*
 * Picks the engine from the URL and returns it behind the common store interface, so callers need
 * not know which one they use.
 */
#include "archive/archive_store.h"

#include "archive/postgres_store.h"
#include "archive/sqlite_store.h"

namespace tessaro::archive {

std::unique_ptr<ArchiveStore> OpenArchive(const ArchiveUrl& url, OpenMode mode) {
    return OpenArchive(url, mode, ArchiveTuning{});
}

std::unique_ptr<ArchiveStore> OpenArchive(const ArchiveUrl& url, OpenMode mode,
                                          const ArchiveTuning& tuning) {
    // The tuning's busy timeout reaches only the SQLite store; PostgreSQL ignores it.
    if (url.engine == ArchiveEngine::Postgres)
        return std::make_unique<PostgresStore>(url.conninfo, mode);
    return std::make_unique<SqliteStore>(url.path, mode, tuning.busyTimeoutMs);
}

std::string NoRightMessage(const std::string& action) {
    return "no right to " + action + " this archive";
}

}  // namespace tessaro::archive
