// The window and another program on one served meter: while the other downloads, the window's
// polls are refused without the link pane calling the meter disconnected, and on a slow meter a
// command the user gives while an Auto Refresh poll is under way runs after it.

#include <gtest/gtest.h>

#include <atomic>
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

// A sound meter served over a socket, each report exchange taking `latencyMs`.
class ServedMeter {
public:
    explicit ServedMeter(std::uint32_t latencyMs) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::string pattern =
            (std::filesystem::path(runtime != nullptr ? runtime : "/tmp") / "shared-XXXXXX")
                .string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        folder_ = pattern;
        sim::SimMeterConfig config = sim::DefaultMeterConfig(kDeviceTypeSound, 0);
        meters_.AddMeter(config).Faults.latencyMs = latencyMs;
        server_.emplace(meters_, Path());
        if (server_->Listen())
            thread_ = std::thread([this] { server_->Run(stop_, 10); });
    }
    ~ServedMeter() {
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

void RunEventsFor(int ms) {
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

const QString kUp = QStringLiteral("Meter:Connected<Connected>");

TEST(SharedMeter, AnotherProgramsDownloadDoesNotCallTheMeterDisconnected) {
    ServedMeter meter(0);
    ASSERT_TRUE(meter.Serving());
    EventLoopClock clock;
    FakeFrame frame(
        InstrumentController::OnWorker(std::make_unique<SocketHidTransport>(meter.Path())), clock);
    auto& controller = frame.controller;
    frame.app.EnAutoReadParam = 1;
    frame.app.ReadParamInterval = 1;
    ASSERT_TRUE(controller->Handle(CommandId::Connect));
    ASSERT_EQ(controller->Link().Connected(), 1);
    controller->Start();
    RunEventsFor(200);
    ASSERT_EQ(controller->StatusText(), kUp);

    // The other program takes the meter, as its download does, and keeps it for a while.
    HidLibrary other(std::make_unique<SocketHidTransport>(meter.Path()));
    std::int32_t otherType = kDeviceTypeAtStart;
    ManualClock otherClock;
    MeterLink otherLink(other, otherClock, otherType);
    ASSERT_TRUE(otherLink.ConnectDevice({}));
    ASSERT_TRUE(otherLink.BeginExclusive());
    frame.prompter.messages.clear();
    RunEventsFor(2500);  // polls at least twice meanwhile
    EXPECT_EQ(controller->StatusText(), kUp);
    EXPECT_TRUE(controller->Workflows().StatusOk());
    // A command the user gives meanwhile is told why it cannot run.
    ASSERT_TRUE(controller->Handle(CommandId::ReadParams));
    EXPECT_TRUE(frame.prompter.Texts().contains(QString::fromUtf8(CommandWorkflows::kMeterBusy)))
        << frame.prompter.Texts().join("|").toStdString();
    EXPECT_EQ(controller->StatusText(), kUp);
    otherLink.EndExclusive();
    otherLink.CloseDevice();

    frame.prompter.messages.clear();
    ASSERT_TRUE(controller->Handle(CommandId::ReadParams));
    EXPECT_TRUE(frame.prompter.Texts().isEmpty()) << frame.prompter.Texts().join("|").toStdString();
    controller->Stop();
    frame.DestroyViews();
    controller.reset();
}

TEST(SharedMeter, ACommandDuringASlowPollRunsAfterIt) {
    ServedMeter meter(150);
    ASSERT_TRUE(meter.Serving());
    EventLoopClock clock;
    FakeFrame frame(
        InstrumentController::OnWorker(std::make_unique<SocketHidTransport>(meter.Path())), clock);
    auto& controller = frame.controller;
    ASSERT_TRUE(controller->Handle(CommandId::Connect));
    ASSERT_EQ(controller->Link().Connected(), 1);
    frame.app.EnAutoReadParam = 1;
    frame.app.ReadParamInterval = 1;
    controller->Start();

    // Set Time pressed while a poll waits for the meter.
    bool pressed = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!pressed && controller->Busy()) {
            pressed = true;
            frame.prompter.messages.clear();
            EXPECT_TRUE(controller->Handle(CommandId::SetTime));
        }
    });
    watch.start();
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < 10000 &&
           !(pressed && !controller->Busy() && !frame.prompter.Texts().isEmpty()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    watch.stop();
    ASSERT_TRUE(pressed);
    const QStringList shown = frame.prompter.Texts();
    EXPECT_FALSE(shown.contains(InstrumentController::kBusy)) << shown.join("|").toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Set the time OK"))) << shown.join("|").toStdString();
    controller->Stop();
    frame.DestroyViews();
    controller.reset();
}

}  // namespace
}  // namespace tessaro::test::instrument
