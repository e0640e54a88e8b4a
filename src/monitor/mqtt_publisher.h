#pragma once

#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "monitor/mqtt_url.h"
#include "report/level_alarm.h"

struct mosquitto;

namespace tessaro {

// Publishes a meter's live readings and alarms to an MQTT broker through libmosquitto, on the
// library's own network thread: readings on PREFIX/SERIAL/level, alarms on PREFIX/SERIAL/alarm,
// "online"/"offline" on PREFIX/SERIAL/availability (with "offline" as the last will, so a killed
// monitor shows as offline), and Home Assistant's discovery message so the meter appears there as
// a sensor. A broker that is down or refuses the login never stops the monitor: the library
// reconnects, readings meanwhile are dropped, and what happened is queued as messages for the
// caller to print.
class MqttPublisher {
public:
    struct Identity {
        std::string serial;
        std::string model;      // the meter's product string
        std::string unit;       // "dB", "Lux", "FC"
        std::string weighting;  // "A", "C" or empty
    };

    // Starts connecting; null with `error` set when the client cannot even be set up (no
    // memory, a TLS setting refused). A broker that is not there yet is not an error.
    [[nodiscard]] static std::unique_ptr<MqttPublisher> Start(const MqttUrl& url, Identity identity,
                                                              const std::string& password,
                                                              std::string& error);
    ~MqttPublisher();
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    void PublishReading(std::time_t time, double value);
    void PublishAlarm(const AlarmEvent& event, std::time_t time);

    // What happened to the connection since the last call ("MQTT: connected to ...",
    // "MQTT: the broker refused the login: ..."), oldest first.
    [[nodiscard]] std::vector<std::string> TakeMessages();
    [[nodiscard]] bool Connected() const;

    [[nodiscard]] std::string Topic(const char* leaf) const;
    // The discovery topic and message (published retained on every connect).
    [[nodiscard]] std::string DiscoveryTopic() const;
    [[nodiscard]] std::string DiscoveryMessage() const;

private:
    MqttPublisher(MqttUrl url, Identity identity);
    static void OnConnect(mosquitto* client, void* self, int rc);
    static void OnDisconnect(mosquitto* client, void* self, int rc);
    void Note(std::string message);
    void Publish(const std::string& topic, const std::string& payload, int qos, bool retain);

    MqttUrl url_;
    Identity identity_;
    std::string serialLevel_;
    mosquitto* client_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
    bool connected_ = false;
    bool everConnected_ = false;
    int lastRefusal_ = -1;
};

}  // namespace tessaro
