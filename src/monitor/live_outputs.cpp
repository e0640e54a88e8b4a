/*
 * Passes a monitor's readings and alarms on to the outputs its settings ask for. The constructor
 * sets up the MQTT publisher and the alarm program; a null pointer marks an output that is not
 * configured or, for MQTT, did not start, and later calls skip it. Readings go to MQTT alone,
 * alarms to both. Failures are collected as text until TakeMessages fetches them.
 */
#include "monitor/live_outputs.h"

#include "monitor/alarm_program.h"
#include "monitor/json_text.h"

namespace tessaro {

std::vector<std::string> AlarmProgramArguments(const AlarmEvent& event, std::time_t time,
                                               const std::string& unit, const std::string& serial) {
    // Applies to the reading and the limit alike: 350.2 is passed as "350" in Lux, while 21.34 in
    // another unit is passed as "21.3".
    const int decimals = unit == "Lux" ? 0 : 1;
    return {std::string(AlarmWhatText(event.what)),
            std::string(AlarmSideText(event.side)),
            IsoLocalTime(time),
            JsonNumber(event.value, decimals),
            JsonNumber(event.limit, decimals),
            unit,
            serial};
}

LiveOutputs::LiveOutputs(Settings settings) : settings_(std::move(settings)) {
    if (!settings_.program.empty())
        program_ = std::make_unique<AlarmProgram>(settings_.program);
    if (settings_.mqtt) {
        std::string error;
        mqtt_ = MqttPublisher::Start(*settings_.mqtt, settings_.identity, settings_.mqttPassword,
                                     error);
        if (!mqtt_)
            messages_.push_back(error + "; monitoring goes on without MQTT");
    }
}

LiveOutputs::~LiveOutputs() = default;

void LiveOutputs::Reading(std::time_t time, double value) {
    if (mqtt_)
        mqtt_->PublishReading(time, value);
}

void LiveOutputs::Alarm(std::time_t time, const AlarmEvent& event) {
    if (mqtt_)
        mqtt_->PublishAlarm(event, time);
    if (program_) {
        std::string error;
        if (!program_->Run(AlarmProgramArguments(event, time, settings_.identity.unit,
                                                 settings_.identity.serial),
                           error))
            messages_.push_back(error);
    }
}

std::vector<std::string> LiveOutputs::TakeMessages() {
    std::vector<std::string> all = std::move(messages_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly; otherwise old
    // messages could be reported twice.
    messages_.clear();
    if (mqtt_) {
        for (std::string& m : mqtt_->TakeMessages())
            all.push_back(std::move(m));
    }
    return all;
}

}  // namespace tessaro
