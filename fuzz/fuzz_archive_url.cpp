// Archive URLs as the settings, TESSARO_ARCHIVE and --archive give them: `sqlite:PATH` or a
// libpq URI. One taken names its engine and keeps the text as given; a PostgreSQL URL holding a
// password is refused, and no message repeats the password (a message goes to the terminal,
// the journal of a service and the windows' status line).
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_url.h"
#include "fuzz_input.h"

using namespace tessaro::archive;

namespace {

// The passwords a URL spells, as libpq reads them: in the user part (user:PASSWORD@, the user
// part ending at the first '@' before any '/') and as a parameter (?password=PASSWORD, the key
// %XX-decoded).
struct Password {
    std::string value;
    std::string inContext;  // as the URL spells it with what is around it
};
std::vector<Password> PasswordsIn(std::string_view text) {
    std::vector<Password> found;
    const auto scheme = text.find("://");
    if (scheme == std::string_view::npos)
        return found;
    const std::string_view rest = text.substr(scheme + 3);
    const auto end = rest.find_first_of("@/");
    std::size_t host = scheme + 3;
    if (end != std::string_view::npos && rest[end] == '@') {
        host += end + 1;
        const std::string_view user = rest.substr(0, end);
        if (const auto colon = user.find(':'); colon != std::string_view::npos)
            found.push_back(
                {std::string(user.substr(colon + 1)), std::string(user.substr(colon)) + "@"});
    }
    // The parameters follow the host and path, after the user part.
    const auto query = text.find('?', host);
    if (query == std::string_view::npos)
        return found;
    std::string_view params = text.substr(query + 1);
    for (;;) {
        const std::string_view param = params.substr(0, params.find('&'));
        if (const auto eq = param.find('='); eq != std::string_view::npos) {
            std::string key;
            const std::string_view raw = param.substr(0, eq);
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '%' && i + 2 < raw.size() && std::isxdigit(raw[i + 1] & 0xFF) &&
                    std::isxdigit(raw[i + 2] & 0xFF)) {
                    key.push_back(static_cast<char>(
                        std::stoi(std::string(raw.substr(i + 1, 2)), nullptr, 16)));
                    i += 2;
                } else {
                    key.push_back(raw[i]);
                }
            }
            // With what follows it: the next parameter, or the message's own words after the
            // URL it shows (else the message's words could complete a bare value).
            if (key == "password")
                found.push_back({std::string(param.substr(eq + 1)),
                                 std::string(param) +
                                     (param.size() < params.size() ? "&" : " cannot be read:")});
        }
        if (param.size() == params.size())
            break;
        params.remove_prefix(param.size() + 1);
    }
    return found;
}

std::size_t Count(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ArchiveUrlParse parsed = ParseArchiveUrl(text);
    CHECK(parsed.url.has_value() == parsed.error.empty());
    if (parsed.url) {
        CHECK(parsed.url->text == text);
        if (parsed.url->engine == ArchiveEngine::Sqlite) {
            CHECK(text.starts_with("sqlite:"));
            CHECK(!parsed.url->path.empty());
        } else {
            CHECK(text.starts_with("postgresql://") || text.starts_with("postgres://"));
            CHECK(parsed.url->conninfo == text);
        }
    }
    // A URL holding a password is never taken, and the message never repeats the password:
    // neither as the URL spells it nor as a value quoted on its own (what libpq quotes). The
    // bare word may well be in a message ("look" in "looking").
    if (text.find('\0') != std::string::npos)
        return 0;  // no setting or argument holds one
    for (const Password& password : PasswordsIn(text)) {
        if (password.value.empty())
            continue;
        if (text.starts_with("postgres"))
            CHECK(!parsed.url);
        // Only its own place is masked: a password that is also elsewhere in the URL may show
        // there, and one holding the mask's stars reads as the masked message.
        if (Count(text, password.value) != 1 || password.value.find('*') != std::string::npos)
            continue;
        CHECK(parsed.error.find(password.inContext) == std::string::npos);
        if (password.value.size() >= 2)
            CHECK(parsed.error.find('"' + password.value + '"') == std::string::npos);
    }
    return 0;
}
