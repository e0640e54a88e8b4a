#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tessaro::archive {

enum class ArchiveEngine { Sqlite, Postgres };

// Where an archive is: `sqlite:PATH` or a libpq connection URI `postgresql://...` (or
// `postgres://...`; host, port, dbname, user, sslmode, service as libpq takes them).
struct ArchiveUrl {
    ArchiveEngine engine = ArchiveEngine::Sqlite;
    std::filesystem::path path;  // Sqlite
    std::string conninfo;        // Postgres, passed to libpq as it is
    std::string text;            // the URL as given

    bool operator==(const ArchiveUrl&) const = default;
};

struct ArchiveUrlParse {
    std::optional<ArchiveUrl> url;
    std::string error;  // why not, when `url` is empty
};

// Reads an archive URL. A PostgreSQL URL that carries a password is refused: a password stays
// with libpq's own mechanisms (~/.pgpass, the service file, PGPASSWORD), never in a setting, a
// command line or a log.
[[nodiscard]] ArchiveUrlParse ParseArchiveUrl(const std::string& text);

// The default archive: `$XDG_DATA_HOME/Tessaro/archive.sqlite` (~/.local/share when unset).
[[nodiscard]] std::filesystem::path DefaultArchivePath();
[[nodiscard]] ArchiveUrl DefaultArchiveUrl();

}  // namespace tessaro::archive
