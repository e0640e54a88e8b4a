#include "archive/archive_url.h"

#include <cstdlib>
#include <memory>

#include <libpq-fe.h>

#include "model/file_path.h"

namespace tessaro::archive {

namespace {

struct ConninfoFree {
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

ArchiveUrlParse ParseArchiveUrl(const std::string& text) {
    ArchiveUrlParse result;
    if (StartsWith(text, "sqlite:")) {
        std::string path = text.substr(7);
        // sqlite:///abs/path reads as the absolute path, as in other tools' URLs.
        if (StartsWith(path, "//"))
            path = path.substr(2);
        if (path.empty()) {
            result.error = "the archive URL 'sqlite:' needs a file path (sqlite:PATH)";
            return result;
        }
        // The text is UTF-8 (a command line, a setting): on Windows it names the file through
        // UTF-16, not through the code page.
        result.url = ArchiveUrl{ArchiveEngine::Sqlite, PathOfName(path), {}, text};
        return result;
    }
    if (StartsWith(text, "postgresql://") || StartsWith(text, "postgres://")) {
        char* error = nullptr;
        std::unique_ptr<PQconninfoOption, ConninfoFree> options(
            PQconninfoParse(text.c_str(), &error));
        if (!options) {
            std::string why = error != nullptr ? error : "it cannot be read";
            PQfreemem(error);
            while (!why.empty() && (why.back() == '\n' || why.back() == ' '))
                why.pop_back();
            // libpq's message names the part it could not read, never the whole URL.
            result.error = "the archive URL cannot be read: " + why;
            return result;
        }
        for (PQconninfoOption* o = options.get(); o->keyword != nullptr; ++o) {
            if (std::string(o->keyword) == "password" && o->val != nullptr && *o->val != '\0') {
                result.error =
                    "the archive URL holds a password; a password is not kept in the settings "
                    "or given on the command line: put it in ~/.pgpass, a service file or "
                    "PGPASSWORD instead";
                return result;
            }
        }
        result.url = ArchiveUrl{ArchiveEngine::Postgres, {}, text, text};
        return result;
    }
    result.error = "the archive URL must be sqlite:PATH or postgresql://..., not '" + text + "'";
    return result;
}

std::filesystem::path DefaultArchivePath() {
    std::filesystem::path base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::temp_directory_path();
    }
    return base / "Tessaro" / "archive.sqlite";
}

ArchiveUrl DefaultArchiveUrl() {
    const std::filesystem::path path = DefaultArchivePath();
    return ArchiveUrl{ArchiveEngine::Sqlite, path, {}, "sqlite:" + path.string()};
}

}  // namespace tessaro::archive
