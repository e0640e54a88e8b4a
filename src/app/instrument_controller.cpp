#include "app/instrument_controller.h"

#include "app/frame_services.h"
#include "link/clock.h"
#include "link/hid_library.h"
#include "link/meter_link.h"
#include "protocol/command_workflows.h"
#include "protocol/meter_protocol.h"
#include "protocol/workflow_ui.h"
#include "sim/sim_hid_library.h"
#include "widgets/app_state.h"

namespace tessaro {

namespace {

// Answers nothing and shows nothing: no command reaches the workflows yet.
class SilentUi final : public WorkflowUi {
public:
    void Warning(std::string_view) override {}
    void Information(std::string_view) override {}
    bool Question(std::string_view) override { return false; }
    bool EditParams(MeterParam&) override { return false; }
    void FillParamList(ParamList, const MeterParam*) override {}
    void ProgressBegin(std::size_t) override {}
    void ProgressStep(std::string_view, std::size_t) override {}
    void ProgressEnd() override {}
    void Wait(int) override {}
    void DownloadTruncated(std::size_t, std::size_t) override {}
    bool SaveRecord(std::vector<std::uint8_t>&, std::int32_t) override { return false; }
    bool ShowRecordView() override { return false; }
    void LoadRecord(const RecordData&) override {}
};

}  // namespace

struct InstrumentController::Impl {
    Impl(FrameServices& frame, std::unique_ptr<HidLibrary> lib, Clock& clock)
        : library(std::move(lib)),
          link(*library, clock, frame.App().DeviceType),
          protocol(link, frame.App().TestCtrl),
          workflows(link, protocol, frame.App().TestCtrl, ui) {}

    std::unique_ptr<HidLibrary> library;
    SilentUi ui;
    MeterLink link;
    MeterProtocol protocol;
    CommandWorkflows workflows;
};

InstrumentController::InstrumentController(FrameServices& frame,
                                           std::unique_ptr<HidLibrary> library, Clock& clock,
                                           QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>(frame, std::move(library), clock)) {}

InstrumentController::~InstrumentController() = default;

std::unique_ptr<HidLibrary> InstrumentController::MakeLibrary(const HidSource& source) {
    switch (source.kind) {
        case HidSource::Kind::Simulated: {
            const auto which = sim::ParseSimMeterSet(source.simulate);
            if (!which)
                return nullptr;
            return sim::MakeSimulatedMeters(*which);
        }
        case HidSource::Kind::Socket:
            return MakeHidLibrary("unix:" + source.socketPath);
        case HidSource::Kind::Hardware:
            return MakeHidLibrary("");
    }
    return nullptr;
}

void InstrumentController::Start() {}

void InstrumentController::Stop() {}

bool InstrumentController::Handle(CommandId) {
    return false;
}

bool InstrumentController::IsEnabled(CommandId) const {
    return false;
}

void InstrumentController::OnTimer1() {}

void InstrumentController::OnTimer2() {}

void InstrumentController::CloseDevice() {
    impl_->link.CloseDevice();
}

MeterLink& InstrumentController::Link() {
    return impl_->link;
}

CommandWorkflows& InstrumentController::Workflows() {
    return impl_->workflows;
}

HidLibrary& InstrumentController::Library() {
    return *impl_->library;
}

}  // namespace tessaro
