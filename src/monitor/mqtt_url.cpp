/*
 * Turns the text of an MQTT address into connection settings and makes text fit for a topic level.
 * ParseMqttUrl cuts the text into views from the outside in: scheme, prefix after the first slash,
 * user, then host and port. What is left in `authority` after each step is the input of the next,
 * so the order matters. The first problem returns at once with an error and no url; settings the
 * text leaves out keep the defaults of MqttUrl.
 */
#include "monitor/mqtt_url.h"

#include <charconv>

namespace tessaro {

namespace {

bool ValidHost(std::string_view host) {
    if (host.empty() || host.size() > 253)
        return false;
    for (const char c : host) {
        // The colon is let through for IPv6 hosts, which arrive here without their brackets.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' || c == ':';
        if (!ok)
            return false;
    }
    return true;
}

bool ValidPrefix(std::string_view prefix) {
    if (prefix.empty() || prefix.size() > 200 || prefix.front() == '/' || prefix.back() == '/')
        return false;
    for (const char c : prefix) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as a control
        // character without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '+' || c == '#')
            return false;
    }
    // Single slashes inside are kept, so "home/lab" passes as two levels while "home//lab" fails.
    return prefix.find("//") == std::string_view::npos;
}

}  // namespace

MqttUrlResult ParseMqttUrl(std::string_view text) {
    MqttUrlResult result;
    MqttUrl url;
    std::string_view rest;
    if (text.starts_with("mqtt://")) {
        rest = text.substr(7);
    } else if (text.starts_with("mqtts://")) {
        rest = text.substr(8);
        url.tls = true;
        url.port = 8883;
    } else {
        result.error = "an MQTT address starts with mqtt:// or mqtts://";
        return result;
    }
    std::string_view authority = rest;
    // The prefix comes off before the search for '@' and ':', so either may appear in the prefix
    // without being taken for a user or port.
    if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
        authority = rest.substr(0, slash);
        const std::string_view prefix = rest.substr(slash + 1);
        if (!prefix.empty()) {
            if (!ValidPrefix(prefix)) {
                result.error =
                    "the topic prefix may not hold '+', '#', control characters or "
                    "empty levels";
                return result;
            }
            url.topicPrefix = std::string(prefix);
        }
    }
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view userinfo = authority.substr(0, at);
        if (userinfo.find(':') != std::string_view::npos) {
            result.error =
                "a password does not go in the MQTT address (it would show in process "
                "lists); set TESSARO_MQTT_PASSWORD instead";
            return result;
        }
        if (userinfo.empty()) {
            result.error = "the user name before '@' is empty";
            return result;
        }
        url.user = std::string(userinfo);
        authority = authority.substr(at + 1);
    }
    std::string_view host = authority;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) {
            result.error = "an IPv6 address in [ ] is not closed";
            return result;
        }
        // For "[::1]:1884" the host becomes "::1" and `authority` becomes ":1884".
        host = authority.substr(1, close - 1);
        authority = authority.substr(close + 1);
        if (!authority.empty() && authority.front() != ':') {
            result.error = "unexpected text after the address";
            return result;
        }
    } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        authority = authority.substr(colon);
    } else {
        authority = {};
    }
    // By now `authority` is either empty, which keeps the scheme's port, or starts with the colon.
    if (!authority.empty()) {
        const std::string_view port = authority.substr(1);
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The end check refuses "1883x", `ec` refuses numbers too big for unsigned, and the range
        // test catches 70000 before the cast would cut it to 4464.
        if (port.empty() || ec != std::errc{} || end != port.data() + port.size() || value == 0 ||
            value > 65535) {
            result.error = "the port must be a number from 1 to 65535";
            return result;
        }
        url.port = static_cast<std::uint16_t>(value);
    }
    if (!ValidHost(host)) {
        result.error = "the MQTT address names no valid host";
        return result;
    }
    url.host = std::string(host);
    result.url = std::move(url);
    return result;
}

std::string TopicLevel(std::string_view text) {
    std::string level;
    // Works byte by byte, so a two-byte UTF-8 letter becomes two underscores, and different texts
    // can give the same level: "a/b" and "a_b" both give "a_b".
    for (const char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        level.push_back(ok ? c : '_');
    }
    if (level.empty())
        level = "_";
    return level;
}

}  // namespace tessaro
