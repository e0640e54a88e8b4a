#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaro {

// Where the monitor publishes: `mqtt://[USER@]HOST[:PORT][/PREFIX]` (plain, port 1883) or
// `mqtts://...` (TLS with the system's certificate authorities, port 8883). A password never
// goes in the URL, which shows in process lists and shell histories: it is read from
// TESSARO_MQTT_PASSWORD instead.
struct MqttUrl {
    bool tls = false;
    std::string host;
    std::uint16_t port = 1883;
    std::string user;
    std::string topicPrefix = "tessaro";
};

struct MqttUrlResult {
    std::optional<MqttUrl> url;
    std::string error;  // why the text is not a usable URL
};

[[nodiscard]] MqttUrlResult ParseMqttUrl(std::string_view text);

// `text` made safe as one level of a topic: letters, digits, '-' and '_' kept, anything else
// (the wildcards '+' and '#', the separator '/', control bytes) becomes '_'; never empty.
[[nodiscard]] std::string TopicLevel(std::string_view text);

}  // namespace tessaro
