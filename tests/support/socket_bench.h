#pragma once

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "link/clock.h"
#include "link/hid_library.h"
#include "link/socket_hid_transport.h"
#include "model/device_type.h"
#include "sim/hid_socket_server.h"
#include "sim/sim_hid_library.h"

namespace tessaro::test {

// The two meters and the library the program talks through: the meters' own, or a socket
// client of a server that serves them on a thread. The meters are changed only while the
// server is held, so the test and the server never touch them at once.
class Bench {
public:
    // A client library of another program on the same meters (over the socket only).
    [[nodiscard]] std::unique_ptr<HidLibrary> SecondClient() const {
        return folder_.empty() ? nullptr
                               : std::make_unique<HidLibrary>(
                                     std::make_unique<SocketHidTransport>(folder_ + "/s"));
    }

    explicit Bench(bool overSocket) {
        auto add = [this](std::int32_t type, std::size_t ordinal) {
            sim::SimMeterConfig config = sim::DefaultMeterConfig(type, ordinal);
            config.storedSamples = 40;
            // Far from the PC's time, so a clock that was set shows.
            config.startDeviceTime = 1000000000;
            meters_.AddMeter(config);
        };
        add(kDeviceTypeSound, 0);
        add(kDeviceTypeLight, 1);
        if (!overSocket)
            return;
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::string pattern =
            (std::filesystem::path(runtime != nullptr ? runtime : "/tmp") / "chosen-XXXXXX")
                .string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        folder_ = pattern;
        server_.emplace(meters_, folder_ + "/s");
        if (!server_->Listen())
            return;
        Serve();
        client_ =
            std::make_unique<HidLibrary>(std::make_unique<SocketHidTransport>(folder_ + "/s"));
    }
    ~Bench() {
        Hold();
        client_.reset();
        server_.reset();
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }

    [[nodiscard]] bool Ready() const { return !server_ || client_ != nullptr; }
    [[nodiscard]] HidLibrary& Library() { return client_ ? *client_ : meters_; }
    [[nodiscard]] Clock& GetClock() { return clock_; }

    // Runs `change` on the meters while nothing else touches them.
    template <class Change>
    auto WithMeters(Change change) {
        Hold();
        struct Resume {
            Bench& bench;
            ~Resume() {
                if (bench.server_)
                    bench.Serve();
            }
        } resume{*this};
        return change(meters_);
    }

private:
    void Serve() {
        stop_ = false;
        thread_ = std::thread([this] { server_->Run(stop_, 5); });
    }
    void Hold() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }

    ManualClock clock_{1700000000};
    sim::SimHidLibrary meters_{clock_};
    std::string folder_;
    std::optional<sim::HidSocketServer> server_;
    std::unique_ptr<HidLibrary> client_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace tessaro::test
