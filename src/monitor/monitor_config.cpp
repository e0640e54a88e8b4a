/*
 * Splits configuration text into key and value pairs, all or nothing: the first line that breaks a
 * rule empties the list and leaves only the error. Whether a value makes sense for its key is not
 * checked here, and a repeated key simply adds another entry, so both are left to the caller.
 */
#include "monitor/monitor_config.h"

#include <array>

namespace tessaro {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // The carriage return is cut at the end only, which lets files with Windows line ends through.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

constexpr std::size_t kMostLines = 1000;
constexpr std::size_t kLongestValue = 4096;

}  // namespace

bool IsMonitorConfigKey(std::string_view key) {
    static constexpr std::array<std::string_view, 9> kKeys = {
        "interval", "csv", "high", "low", "hold", "exec", "mqtt", "duration", "archive"};
    for (const std::string_view k : kKeys) {
        if (k == key)
            return true;
    }
    return false;
}

MonitorConfig ParseMonitorConfig(std::string_view text) {
    MonitorConfig config;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const auto end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // Without a further line end the rest is the last line, and the emptied text ends the loop
        // after it.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        auto refuse = [&](const std::string& why) {
            config.entries.clear();
            config.error = "line " + std::to_string(lineNumber) + ": " + why;
            return config;
        };
        if (lineNumber > kMostLines)
            return refuse("the file is longer than any monitor configuration");
        if (line.empty() || line.front() == '#')
            continue;
        // Bytes from 0x80 up pass, so UTF-8 text is accepted; a tab inside the line passes too.
        for (const char c : line) {
            const auto u = static_cast<unsigned char>(c);
            if ((u < 0x20 && c != '\t') || u == 0x7F)
                return refuse("a control character");
        }
        // The first '=' splits the line, so "exec = run a=b" gives the value "run a=b".
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            return refuse("expected key = value");
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string_view value = Trim(line.substr(eq + 1));
        // The key is cut to 40 characters in the message, because its length has not been limited
        // at this point.
        if (!IsMonitorConfigKey(key))
            return refuse("unknown key '" + std::string(key.substr(0, 40)) + "'");
        if (value.empty())
            return refuse("'" + std::string(key) + "' has no value");
        if (value.size() > kLongestValue)
            return refuse("the value of '" + std::string(key) + "' is too long");
        config.entries.emplace_back(std::string(key), std::string(value));
    }
    return config;
}

}  // namespace tessaro
