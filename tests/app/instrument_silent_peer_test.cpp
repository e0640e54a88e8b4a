// A meter that stops answering never holds up the window: its calls run on the link's worker
// while the event loop turns, and the window answers within 100 ms throughout.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include <QElapsedTimer>
#include <QTimer>

#include "app/event_loop_clock.h"
#include "instrument_fixture.h"
#include "link/socket_hid_transport.h"
#include "sim/hid_socket_server.h"

namespace tessaro::test::instrument {
namespace {

constexpr int kReplyTimeoutMs = 1200;

// A sound meter served over a socket whose every report exchange takes longer than the program
// waits for a reply: it is listed at once, then never answers in time.
class SilentMeter {
public:
    SilentMeter() {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::string pattern =
            (std::filesystem::path(runtime != nullptr ? runtime : "/tmp") / "silent-XXXXXX")
                .string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        folder_ = pattern;
        sim::SimMeterConfig config = sim::DefaultMeterConfig(kDeviceTypeSound, 0);
        meters_.AddMeter(config).Faults.latencyMs = 2 * kReplyTimeoutMs;
        server_.emplace(meters_, Path());
        if (server_->Listen())
            thread_ = std::thread([this] { server_->Run(stop_, 10); });
    }
    ~SilentMeter() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        server_.reset();
        std::filesystem::remove_all(folder_);
    }
    [[nodiscard]] std::string Path() const { return folder_ + "/s"; }
    [[nodiscard]] bool Serving() const { return thread_.joinable(); }

private:
    std::string folder_;
    sim::SimHidLibrary meters_{std::make_unique<SystemClock>()};
    std::optional<sim::HidSocketServer> server_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The longest the event loop went without running a 10 ms timer while `act` ran.
template <class Act>
qint64 LongestStall(Act act) {
    QElapsedTimer since;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longest = std::max(longest, since.restart()); });
    since.start();
    tick.start();
    act();
    longest = std::max(longest, since.elapsed());
    return longest;
}

TEST(SilentMeter, TheWindowKeepsAnsweringAndOtherCommandsWait) {
    SilentMeter meter;
    ASSERT_TRUE(meter.Serving());
    EventLoopClock clock;
    FakeFrame frame(InstrumentController::OnWorker(
                        std::make_unique<SocketHidTransport>(meter.Path(), kReplyTimeoutMs)),
                    clock);
    auto& controller = frame.controller;
    frame.app.EnAutoReadParam = 1;
    frame.app.ReadParamInterval = 1;

    // A second command while Connect waits for the meter is refused, not run inside it.
    bool triedSecond = false;
    QTimer::singleShot(200, [&] {
        triedSecond = true;
        EXPECT_TRUE(controller->Busy());
        EXPECT_FALSE(controller->IsEnabled(CommandId::ReadParams));
        EXPECT_TRUE(controller->Handle(CommandId::ReadParams));
    });
    const qint64 connectStall =
        LongestStall([&] { ASSERT_TRUE(controller->Handle(CommandId::Connect)); });
    EXPECT_LT(connectStall, 100);
    EXPECT_TRUE(triedSecond);
    ASSERT_EQ(controller->Link().Connected(), 1);
    const QStringList shown = frame.prompter.Texts();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.front(), InstrumentController::kBusy);
    EXPECT_TRUE(shown.contains(QString::fromUtf8(CommandWorkflows::kStatusFailed)));
    EXPECT_EQ(shown.back(), InstrumentController::kConnectedOk);
    EXPECT_FALSE(controller->Busy());

    // Auto Refresh polls the silent meter for a while: the window never stalls, and polls do not
    // pile up inside each other.
    controller->Start();
    const qint64 pollStall = LongestStall([&] {
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < 3 * kReplyTimeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    });
    EXPECT_LT(pollStall, 100);
    EXPECT_FALSE(controller->Workflows().StatusOk());
    controller->Stop();

    frame.DestroyViews();
    controller.reset();
}

}  // namespace
}  // namespace tessaro::test::instrument
