#include "archive/archive_url.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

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

// A query parameter's key as libpq reads it: %XX decoded.
std::string DecodedKey(std::string_view key) {
    std::string decoded;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] == '%' && i + 2 < key.size() &&
            std::isxdigit(static_cast<unsigned char>(key[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(key[i + 2]))) {
            decoded.push_back(
                static_cast<char>(std::stoi(std::string(key.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else {
            decoded.push_back(key[i]);
        }
    }
    return decoded;
}

// Where a URL spells a password, as libpq reads it: in its user part (user:PASSWORD@, the user
// part ending at the first '@' before any '/') and in every parameter whose key is "password"
// (?password=..., the key %XX-decoded). Each as (first byte, length); libpq keeps only the
// last, but the text holds them all.
std::vector<std::pair<std::size_t, std::size_t>> PasswordSpans(const std::string& text) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    const auto scheme = text.find("://");
    if (scheme == std::string::npos)
        return spans;
    const std::size_t start = scheme + 3;
    std::size_t host = start;
    if (const std::size_t at = text.find_first_of("@/", start);
        at != std::string::npos && text[at] == '@') {
        if (const std::size_t colon = text.find(':', start); colon < at)
            spans.emplace_back(colon + 1, at - colon - 1);
        host = at + 1;
    }
    // The parameters follow the host and path.
    const std::size_t query = text.find('?', host);
    if (query == std::string::npos)
        return spans;
    std::size_t param = query + 1;
    while (param <= text.size()) {
        const std::size_t end = std::min(text.find('&', param), text.size());
        const std::size_t eq = text.find('=', param);
        if (eq < end && DecodedKey(std::string_view(text).substr(param, eq - param)) == "password")
            spans.emplace_back(eq + 1, end - eq - 1);
        param = end + 1;
    }
    return spans;
}

// The URL as a message may repeat it: every password it spells masked.
std::string Shown(const std::string& text) {
    std::string shown;
    std::size_t from = 0;
    for (const auto& [first, length] : PasswordSpans(text)) {
        shown += text.substr(from, first - from) + "****";
        from = first + length;
    }
    return shown + text.substr(from);
}

// libpq's reason for refusing a URI without what it quotes of it: its messages end with the
// URI, or the value at fault, in quotes (`...: "TEXT"`), and either may be the password.
std::string ReasonOnly(std::string why) {
    if (const auto quoted = why.find(": \""); quoted != std::string::npos)
        why.erase(quoted);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' '))
        why.pop_back();
    return why;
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
            const std::string why = ReasonOnly(error != nullptr ? error : "it cannot be read");
            PQfreemem(error);
            result.error = "the archive URL " + Shown(text) + " cannot be read: " + why;
            return result;
        }
        // Any password the text spells, also one a later empty one overrides for libpq: the
        // text itself is what is kept in the settings and shown.
        const auto spans = PasswordSpans(text);
        bool password = std::any_of(spans.begin(), spans.end(),
                                    [](const auto& span) { return span.second != 0; });
        for (PQconninfoOption* o = options.get(); o->keyword != nullptr; ++o) {
            if (std::string(o->keyword) == "password" && o->val != nullptr && *o->val != '\0')
                password = true;
        }
        if (password) {
            result.error =
                "the archive URL holds a password; a password is not kept in the settings "
                "or given on the command line: put it in ~/.pgpass, a service file or "
                "PGPASSWORD instead";
            return result;
        }
        result.url = ArchiveUrl{ArchiveEngine::Postgres, {}, text, text};
        return result;
    }
    // Of a URL of another kind only its scheme is repeated: the rest may hold a password.
    const auto scheme = text.find("://");
    const std::string shown =
        scheme == std::string::npos ? text : text.substr(0, scheme) + "://...";
    result.error = "the archive URL must be sqlite:PATH or postgresql://..., not '" + shown + "'";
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
