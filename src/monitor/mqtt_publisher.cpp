/*
 * Publishes readings and alarms as JSON to an MQTT broker through libmosquitto. Start sets up the
 * client and the library's network thread, and the connect and disconnect callbacks report from
 * there, so the connection state and the messages are shared under mutex_. Each successful
 * connection announces the meter as online and sends its Home Assistant description again. News
 * about the connection is queued until the caller collects it with TakeMessages.
 */
#include "monitor/mqtt_publisher.h"

#include <mosquitto.h>
#include <unistd.h>

#include "monitor/json_text.h"

namespace tessaro {

namespace {

// libmosquitto wants one init before any client and one cleanup after the last.
class MosquittoLibrary {
public:
    MosquittoLibrary() { mosquitto_lib_init(); }
    ~MosquittoLibrary() { mosquitto_lib_cleanup(); }
};

void InitLibrary() {
    // Built at the first call and destroyed at program exit, so the clients have to be gone before
    // static objects are torn down.
    static MosquittoLibrary library;
}

constexpr int kKeepAliveSeconds = 30;

}  // namespace

// serialLevel_ is made from identity_, so identity_ has to be declared before it in the class;
// members are initialized in the order of declaration.
MqttPublisher::MqttPublisher(MqttUrl url, Identity identity)
    : url_(std::move(url)),
      identity_(std::move(identity)),
      serialLevel_(TopicLevel(identity_.serial)) {}

std::unique_ptr<MqttPublisher> MqttPublisher::Start(const MqttUrl& url, Identity identity,
                                                    const std::string& password,
                                                    std::string& error) {
    InitLibrary();
    // Owned from the first moment, so each early return below runs the destructor, which releases
    // the client.
    std::unique_ptr<MqttPublisher> self(new MqttPublisher(url, std::move(identity)));
    // A broker drops an existing client when another connects under the same id. The process id
    // keeps two runs for one meter on the same machine apart.
    const std::string clientId =
        "tessaro-" + self->serialLevel_ + "-" + std::to_string(static_cast<long>(getpid()));
    // `true` asks for a clean session, so the broker keeps no state for this id between
    // connections. The last argument comes back to the callbacks as selfPtr.
    self->client_ = mosquitto_new(clientId.c_str(), true, self.get());
    if (self->client_ == nullptr) {
        error = "MQTT: the client cannot be set up";
        return nullptr;
    }
    mosquitto_connect_callback_set(self->client_, &MqttPublisher::OnConnect);
    mosquitto_disconnect_callback_set(self->client_, &MqttPublisher::OnDisconnect);
    // The wait between attempts grows from 1 second up to 30.
    mosquitto_reconnect_delay_set(self->client_, 1, 30, true);
    if (!url.user.empty() &&
        mosquitto_username_pw_set(self->client_, url.user.c_str(),
                                  password.empty() ? nullptr : password.c_str()) !=
            MOSQ_ERR_SUCCESS) {
        error = "MQTT: the user name is refused";
        return nullptr;
    }
    if (url.tls) {
        // The system's certificate authorities; the broker's name is checked against its
        // certificate.
        if (mosquitto_tls_set(self->client_, nullptr, "/etc/ssl/certs", nullptr, nullptr,
                              nullptr) != MOSQ_ERR_SUCCESS) {
            error = "MQTT: TLS cannot be set up";
            return nullptr;
        }
    }
    const std::string offline = "offline";
    const std::string availability = self->Topic("availability");
    // The will travels in the connect request, so it is set before connecting. The broker
    // publishes it if the connection breaks off, and it is retained so that later subscribers see
    // the state too.
    mosquitto_will_set(self->client_, availability.c_str(), static_cast<int>(offline.size()),
                       offline.data(), 1, true);
    // The callbacks, the credentials, TLS and the will are all in place before the network thread
    // starts.
    if (mosquitto_loop_start(self->client_) != MOSQ_ERR_SUCCESS) {
        error = "MQTT: the network thread cannot be started";
        return nullptr;
    }
    const int rc =
        mosquitto_connect_async(self->client_, url.host.c_str(), url.port, kKeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        // The network thread retries; the first failure is said once.
        self->Note("MQTT: cannot reach " + url.host + ":" + std::to_string(url.port) + ": " +
                   mosquitto_strerror(rc) + " (retrying)");
        mosquitto_reconnect_async(self->client_);
    }
    return self;
}

MqttPublisher::~MqttPublisher() {
    if (client_ == nullptr)
        return;
    if (Connected()) {
        // A clean end says offline itself; the broker sends no will after a clean disconnect.
        Publish(Topic("availability"), "offline", 1, true);
    }
    // The order matters: the disconnect lets the network loop end, the stop without force then
    // waits for its thread, and only after that is the client destroyed, as the thread still uses
    // it and this object.
    mosquitto_disconnect(client_);
    mosquitto_loop_stop(client_, false);
    mosquitto_destroy(client_);
}

// A prefix "home" and a serial level "A12" give "home/A12/level" for the leaf "level".
std::string MqttPublisher::Topic(const char* leaf) const {
    return url_.topicPrefix + "/" + serialLevel_ + "/" + leaf;
}

// Home Assistant's discovery looks for sensors under this pattern. The id comes from the serial
// number, so a meter keeps its topic from run to run.
std::string MqttPublisher::DiscoveryTopic() const {
    return "homeassistant/sensor/tessaro_" + serialLevel_ + "/config";
}

std::string MqttPublisher::DiscoveryMessage() const {
    const bool sound = identity_.unit == "dB";
    std::string unit = identity_.unit == "Lux" ? "lx" : identity_.unit == "FC" ? "fc" : "dB";
    std::string json = "{";
    json += "\"name\":" + JsonString("Tessaro " + identity_.serial + (sound ? " level" : " light"));
    json += ",\"unique_id\":" + JsonString("tessaro_" + serialLevel_ + "_level");
    json += ",\"state_topic\":" + JsonString(Topic("level"));
    // Picks the `value` field out of the message PublishReading sends, so the two have to use the
    // same name.
    json += ",\"value_template\":\"{{ value_json.value }}\"";
    json += ",\"unit_of_measurement\":" + JsonString(unit);
    // Home Assistant's illuminance class takes lux only; foot-candles go without a class.
    if (sound)
        json += ",\"device_class\":\"sound_pressure\"";
    else if (unit == "lx")
        json += ",\"device_class\":\"illuminance\"";
    json += ",\"state_class\":\"measurement\"";
    json += ",\"availability_topic\":" + JsonString(Topic("availability"));
    // The fields of the latest alarm appear as attributes of the level sensor.
    json += ",\"json_attributes_topic\":" + JsonString(Topic("alarm"));
    json += ",\"device\":{\"identifiers\":[" + JsonString("tessaro_" + serialLevel_) + "]";
    json += ",\"name\":" + JsonString("Tessaro meter " + identity_.serial);
    json += ",\"model\":" + JsonString(identity_.model);
    // The two closing braces end the device object and the whole message.
    json += ",\"serial_number\":" + JsonString(identity_.serial) + "}}";
    return json;
}

void MqttPublisher::PublishReading(std::time_t time, double value) {
    std::string json = "{\"time\":" + JsonString(IsoLocalTime(time));
    json += ",\"value\":" + JsonNumber(value, 1);
    json += ",\"unit\":" + JsonString(identity_.unit);
    json += ",\"weighting\":" + JsonString(identity_.weighting) + "}";
    // Sent at most once and not retained: a lost reading is soon followed by the next, and a late
    // subscriber gets no stale level.
    Publish(Topic("level"), json, 0, false);
}

void MqttPublisher::PublishAlarm(const AlarmEvent& event, std::time_t time) {
    std::string json = "{\"time\":" + JsonString(IsoLocalTime(time));
    json += ",\"event\":" + JsonString(AlarmWhatText(event.what));
    json += ",\"side\":" + JsonString(AlarmSideText(event.side));
    json += ",\"value\":" + JsonNumber(event.value, 1);
    json += ",\"limit\":" + JsonNumber(event.limit, 1);
    json += ",\"unit\":" + JsonString(identity_.unit) + "}";
    // Alarms are rare and matter: at least once, and kept for a dashboard that starts later.
    Publish(Topic("alarm"), json, 1, true);
}

void MqttPublisher::Publish(const std::string& topic, const std::string& payload, int qos,
                            bool retain) {
    // Without a connection a reading is dropped (libmosquitto would queue it without bound).
    if (!Connected())
        return;
    mosquitto_publish(client_, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                      payload.data(), qos, retain);
}

void MqttPublisher::OnConnect(mosquitto* /*client*/, void* selfPtr, int rc) {
    auto* self = static_cast<MqttPublisher*>(selfPtr);
    if (rc != 0) {
        std::lock_guard lock(self->mutex_);
        self->connected_ = false;
        // Retries tend to meet the same refusal, so a reason is reported only when it differs from
        // the one before. A successful connection resets it, and the same refusal is then reported
        // afresh.
        if (rc != self->lastRefusal_) {
            self->lastRefusal_ = rc;
            self->messages_.push_back(std::string("MQTT: the broker refused the connection: ") +
                                      mosquitto_connack_string(rc));
        }
        return;
    }
    {
        std::lock_guard lock(self->mutex_);
        self->connected_ = true;
        self->lastRefusal_ = -1;
        self->messages_.push_back(std::string(self->everConnected_ ? "MQTT: connected again to "
                                                                   : "MQTT: connected to ") +
                                  self->url_.host + ":" + std::to_string(self->url_.port));
        self->everConnected_ = true;
    }
    // Sent after the block above has ended, because Publish locks mutex_ again, and after
    // connected_ is set, because it would drop the message otherwise. It is needed at every
    // connection, as the will may have left "offline" retained.
    self->Publish(self->Topic("availability"), "online", 1, true);
    self->Publish(self->DiscoveryTopic(), self->DiscoveryMessage(), 1, true);
}

void MqttPublisher::OnDisconnect(mosquitto* /*client*/, void* selfPtr, int rc) {
    auto* self = static_cast<MqttPublisher*>(selfPtr);
    std::lock_guard lock(self->mutex_);
    const bool was = self->connected_;
    self->connected_ = false;
    // A code of 0 is a disconnect this side asked for. Checking the earlier state keeps failed
    // retries from reporting the same loss again.
    if (rc != 0 && was)
        self->messages_.push_back("MQTT: the connection to the broker was lost (retrying)");
}

void MqttPublisher::Note(std::string message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
}

std::vector<std::string> MqttPublisher::TakeMessages() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> taken;
    // The swap empties the queue under the lock, so each message is handed out once, in the order
    // it was added.
    taken.swap(messages_);
    return taken;
}

bool MqttPublisher::Connected() const {
    std::lock_guard lock(mutex_);
    return connected_;
}

}  // namespace tessaro
