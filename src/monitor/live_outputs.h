#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "monitor/mqtt_publisher.h"
#include "monitor/mqtt_url.h"
#include "report/level_alarm.h"

namespace tessaro {

class AlarmProgram;

// The arguments an alarm program gets, each on its own: what ("raised"/"cleared"), side
// ("high"/"low"), the local time (ISO 8601 with its offset), the reading, the limit, the unit and
// the meter's serial number.
[[nodiscard]] std::vector<std::string> AlarmProgramArguments(const AlarmEvent& event,
                                                             std::time_t time,
                                                             const std::string& unit,
                                                             const std::string& serial);

// Where a monitor sends readings and alarms besides its log: MQTT and the alarm program. Neither
// ever stops the monitor; what goes wrong is queued as messages.
class LiveOutputs {
public:
    struct Settings {
        std::string program;  // empty: none
        std::optional<MqttUrl> mqtt;
        std::string mqttPassword;
        MqttPublisher::Identity identity;
    };

    explicit LiveOutputs(Settings settings);
    ~LiveOutputs();
    LiveOutputs(const LiveOutputs&) = delete;
    LiveOutputs& operator=(const LiveOutputs&) = delete;

    void Reading(std::time_t time, double value);
    void Alarm(std::time_t time, const AlarmEvent& event);
    [[nodiscard]] std::vector<std::string> TakeMessages();
    [[nodiscard]] const Settings& Current() const { return settings_; }
    [[nodiscard]] MqttPublisher* Mqtt() const { return mqtt_.get(); }

private:
    Settings settings_;
    std::unique_ptr<MqttPublisher> mqtt_;
    std::unique_ptr<AlarmProgram> program_;
    std::vector<std::string> messages_;
};

}  // namespace tessaro
