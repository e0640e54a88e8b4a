// MQTT addresses as the monitor reads them (--mqtt, the configuration file), and topic levels
// made from a meter's texts. An address taken must hold a valid host, a port, no password and a
// prefix that is a plain topic, and must read back the same from the form the monitor would
// print; a topic level holds only letters, digits, '-' and '_'.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "monitor/mqtt_url.h"

using namespace tessaro;

namespace {

bool HostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_' || c == ':';
}

std::string TextOf(const MqttUrl& url) {
    std::string text = url.tls ? "mqtts://" : "mqtt://";
    if (!url.user.empty())
        text += url.user + "@";
    text += url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
    text += ":" + std::to_string(url.port) + "/" + url.topicPrefix;
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const MqttUrlResult result = ParseMqttUrl(text);
    CHECK(result.url.has_value() != !result.error.empty());
    if (result.url) {
        const MqttUrl& url = *result.url;
        CHECK(text.starts_with(url.tls ? "mqtts://" : "mqtt://"));
        CHECK(!url.host.empty() && url.host.size() <= 253);
        for (const char c : url.host)
            CHECK(HostChar(c));
        CHECK(url.port != 0);
        // A password never comes through, whatever the user part holds.
        CHECK(url.user.find(':') == std::string::npos);
        CHECK(!url.topicPrefix.empty() && url.topicPrefix.front() != '/' &&
              url.topicPrefix.back() != '/');
        CHECK(url.topicPrefix.find("//") == std::string::npos);
        for (const char c : url.topicPrefix) {
            const auto u = static_cast<unsigned char>(c);
            CHECK(u >= 0x20 && u != 0x7F && c != '+' && c != '#');
        }
        // The user part may hold anything but ':' and '/'; written out, it reads back the same
        // when it holds no '@' either (the last '@' ends it).
        if (url.user.find('@') == std::string::npos) {
            const MqttUrlResult again = ParseMqttUrl(TextOf(url));
            CHECK(again.url.has_value());
            CHECK(again.url->tls == url.tls && again.url->host == url.host &&
                  again.url->port == url.port && again.url->user == url.user &&
                  again.url->topicPrefix == url.topicPrefix);
        }
    }
    const std::string level = TopicLevel(text);
    CHECK(!level.empty() && level.size() == (size == 0 ? 1 : size));
    for (const char c : level) {
        CHECK((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_');
    }
    return 0;
}
