#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "app/instrument_controller.h"
#include "link/clock.h"
#include "link/meter_link.h"
#include "meters/meter_source.h"
#include "model/device_type.h"
#include "model/record_file.h"
#include "protocol/command_workflows.h"
#include "sim/sim_hid_library.h"
#include "ui_support/fake_frame.h"

namespace tessaro::test::instrument {

// Acts on a modal dialog of type D from inside its event loop, once it is up. A dialog that
// never comes is a failure, and any modal window still open then is closed so nothing hangs.
template <class D>
class OnModal {
public:
    explicit OnModal(std::function<void(D&)> act) : act_(std::move(act)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start();
    }
    ~OnModal() { timer_.stop(); }
    OnModal(const OnModal&) = delete;
    OnModal& operator=(const OnModal&) = delete;

    [[nodiscard]] bool Seen() const { return seen_; }

private:
    void Tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<D*>(modal)) {
            timer_.stop();
            seen_ = true;
            act_(*dialog);
            return;
        }
        if (++tries_ > 2000) {
            timer_.stop();
            ADD_FAILURE() << "the expected dialog did not open";
            if (modal != nullptr)
                modal->close();
        }
    }

    std::function<void(D&)> act_;
    QTimer timer_;
    bool seen_ = false;
    int tries_ = 0;
};

// The instrument side over the in-process simulated meters, on a manual clock.
class InstrumentTest : public ::testing::Test {
protected:
    sim::SimMeter& AddMeter(std::int32_t type, std::uint16_t stored = 0,
                            bool hasParameters = true) {
        sim::SimMeterConfig config = sim::DefaultMeterConfig(type, meters->MeterCount());
        config.storedSamples = stored;
        config.hasParameters = hasParameters;
        return meters->AddMeter(config);
    }

    // Connect with one meter attached; clears what it showed.
    void ConnectOne() {
        ASSERT_TRUE(controller->Handle(CommandId::Connect));
        ASSERT_EQ(Link().Connected(), 1);
        ASSERT_EQ(frame.prompter.Texts().back(), InstrumentController::kConnectedOk);
        frame.prompter.messages.clear();
    }

    // Lets posted commands run.
    static void RunPosted() { QCoreApplication::processEvents(); }

    MeterLink& Link() { return controller->Link(); }
    CommandWorkflows& Workflows() { return controller->Workflows(); }
    CTestCtrl& TestCtrl() { return frame.TestCtrl(); }
    QStringList Shown() const { return frame.prompter.Texts(); }

    ManualClock clock;
    sim::SimHidLibrary* meters = nullptr;
    FakeFrame frame{SimulatedMeters(), clock};
    InstrumentController* const controller = frame.controller.get();

private:
    MeterSource SimulatedMeters() {
        auto library = std::make_unique<sim::SimHidLibrary>(clock);
        meters = library.get();
        return MeterSource(std::move(library));
    }
};

}  // namespace tessaro::test::instrument
