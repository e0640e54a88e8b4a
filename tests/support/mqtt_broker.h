/*
 * Gives MQTT tests a live broker and a view of what was published to it. A test takes a number
 * from FreePort and hands it to Broker, which writes a configuration, starts the process and polls
 * until the port answers; a Subscriber then connects to the same port. Its network thread stores
 * payloads under a mutex and wakes WaitFor on the test's thread. Check Up() first, because the
 * Broker constructor also returns when nothing ever answered.
 */
#pragma once
// A mosquitto broker of the test's own on a loopback port, and a subscriber that keeps the last
// message of every topic.
#include <mosquitto.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"

namespace tessaro::test {

// Must be a full path: ChildProcess starts it with posix_spawn, which does not search PATH.
inline constexpr const char* kBroker = "/usr/sbin/mosquitto";

// Binds with port 0, so the system picks a free one, and reads the choice back with getsockname.
// Closing the socket gives up the hold on it, so the number should be used soon.
inline int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Tries a full TCP connection and drops it without speaking MQTT; a refused connection gives
// false.
inline bool PortAnswers(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// A broker of the test's own: its configuration in the test's folder, loopback only.
class Broker {
public:
    Broker(const std::filesystem::path& folder, int port, bool withLogin)
        : folder_(folder), port_(port) {
        const auto conf = folder / ("mosquitto-" + std::to_string(port) + ".conf");
        std::ofstream c(conf);
        c << "listener " << port << " 127.0.0.1\n";
        // With a login, anonymous clients are turned away. Subscriber sends no user name, so it
        // needs a broker made without one.
        if (withLogin) {
            const auto passwords = folder / "passwords";
            // mosquitto_passwd hashes the password into the file.
            test::RunChild(folder, {"/usr/bin/mosquitto_passwd", "-b", "-c", passwords.string(),
                                    "meter", "right"});
            c << "allow_anonymous false\npassword_file " << passwords.string() << "\n";
        } else {
            c << "allow_anonymous true\n";
        }
        // Nothing is stored on disk, so retained messages do not outlive the process.
        c << "persistence false\n";
        // Closing flushes the text, which must be on disk before the broker reads it and before
        // the root case appends to it.
        c.close();
        // Run as root, mosquitto would switch to its own user and not read our files.
        std::vector<std::string> args{kBroker, "-c", conf.string()};
        if (::geteuid() == 0) {
            std::ofstream more(conf, std::ios::app);
            more << "user root\n";
        }
        process_ = std::make_unique<test::ChildProcess>(folder, args);
        // Up to 100 tries 50 ms apart, so about 5 seconds before giving up.
        for (int i = 0; i < 100 && !PortAnswers(port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    [[nodiscard]] bool Up() const { return PortAnswers(port_); }
    // Destroying the ChildProcess sends SIGKILL and waits for the exit, so the broker gets no
    // orderly shutdown. A second call does nothing.
    void Kill() { process_.reset(); }

private:
    std::filesystem::path folder_;
    int port_;
    std::unique_ptr<test::ChildProcess> process_;
};

// A subscriber to everything, keeping the last payload of each topic.
class Subscriber {
public:
    explicit Subscriber(int port) {
        mosquitto_lib_init();
        // A null client ID makes the library generate one, which requires the clean session asked
        // for here. The this pointer comes back as self in the callback.
        client_ = mosquitto_new(nullptr, true, this);
        mosquitto_message_callback_set(
            client_, [](mosquitto*, void* self, const mosquitto_message* m) {
                auto* s = static_cast<Subscriber*>(self);
                std::lock_guard lock(s->mutex_);
                // The length comes from the message, as a payload is not null-terminated.
                s->last_[m->topic] = std::string(static_cast<const char*>(m->payload),
                                                 static_cast<std::size_t>(m->payloadlen));
                ++s->count_[m->topic];
                s->changed_.notify_all();
            });
        mosquitto_connect(client_, "127.0.0.1", port, 30);
        mosquitto_subscribe(client_, nullptr, "#", 1);
        // From here the callback runs on the library's own thread, hence the mutex.
        mosquitto_loop_start(client_);
    }
    ~Subscriber() {
        // Disconnecting comes first: without force, mosquitto_loop_stop waits for the network
        // thread, which ends only after a disconnect.
        mosquitto_disconnect(client_);
        mosquitto_loop_stop(client_, false);
        mosquitto_destroy(client_);
    }
    // Waits until `topic` has a payload for which `pred` holds.
    bool WaitFor(const std::string& topic, const std::function<bool(const std::string&)>& pred,
                 int ms = 5000) {
        std::unique_lock lock(mutex_);
        // The condition is tested before any waiting, so a message that already arrived counts.
        // Only the newest payload is kept: if "1" and "2" arrive before this thread wakes, pred
        // sees just "2". It runs with the mutex held and must not call Last().
        return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            const auto it = last_.find(topic);
            return it != last_.end() && pred(it->second);
        });
    }
    std::string Last(const std::string& topic) {
        std::lock_guard lock(mutex_);
        // A topic with no message yet gives an empty string.
        return last_[topic];
    }

private:
    mosquitto* client_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::string> last_;
    std::map<std::string, int> count_;
};

}  // namespace tessaro::test
