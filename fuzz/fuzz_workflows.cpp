// Drives one meter session through up to 64 commands the input chooses (connect, refresh, read
// and write parameters, set time, stop, download, the poll, clock jumps, disconnect, unplug),
// over two simulated meters behind a transport whose every transfer the input may let through,
// fail, lose the device or garble, with a user whose answers also come from the input and a
// clock that only moves when told. After every step the workflow state must be sound.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "link/clock.h"
#include "link/hid_library.h"
#include "link/meter_link.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/record_data.h"
#include "model/test_ctrl.h"
#include "protocol/command_workflows.h"
#include "protocol/instrument_session.h"
#include "protocol/workflow_ui.h"
#include "report/param_rules.h"
#include "sim/sim_hid_library.h"
#include "sim/sim_hid_transport.h"

using namespace tessaro;

namespace {

// The input, read from the front; past its end every read gives 0.
using Input = tessaro::fuzz::Input;

// What the transport saw written, for the invariants.
struct Writes {
    std::vector<std::string> paths;  // the device path of every output report sent
};

// One opened simulated meter whose transfers the input decides: most go through, some fail,
// lose the device or come back with a byte changed.
class ScriptedDevice final : public HidDevice {
public:
    ScriptedDevice(std::unique_ptr<HidDevice> inner, Input& input, Writes& writes)
        : HidDevice(inner->Info()), inner_(std::move(inner)), input_(input), writes_(writes) {}

    HidTransfer GetInputReport(std::span<std::uint8_t> report) override {
        const std::uint8_t choice = input_.Byte();
        if (choice == 1)
            return HidTransfer::Failed;
        if (choice == 2)
            return HidTransfer::DeviceGone;
        const HidTransfer result = inner_->GetInputReport(report);
        if (choice == 3 && result == HidTransfer::Done && !report.empty())
            report[input_.Byte() % report.size()] = input_.Byte();
        return result;
    }
    HidTransfer SetOutputReport(std::span<const std::uint8_t> report) override {
        writes_.paths.push_back(Info().path.value_or(""));
        const std::uint8_t choice = input_.Byte();
        if (choice == 1)
            return HidTransfer::Failed;
        if (choice == 2)
            return HidTransfer::DeviceGone;
        return inner_->SetOutputReport(report);
    }

private:
    std::unique_ptr<HidDevice> inner_;
    Input& input_;
    Writes& writes_;
};

class ScriptedTransport final : public HidTransport {
public:
    ScriptedTransport(sim::SimHidTransport& meters, Input& input, Writes& writes)
        : meters_(meters), input_(input), writes_(writes) {}
    std::uint32_t CountDevices(HidIds ids) override { return meters_.CountDevices(ids); }
    std::optional<HidDeviceStrings> DeviceStrings(std::uint32_t index, HidIds ids) override {
        return meters_.DeviceStrings(index, ids);
    }
    std::unique_ptr<HidDevice> Open(std::uint32_t index, HidIds ids) override {
        if (input_.Byte() == 1)
            return nullptr;
        auto inner = meters_.Open(index, ids);
        if (!inner)
            return nullptr;
        return std::make_unique<ScriptedDevice>(std::move(inner), input_, writes_);
    }
    std::optional<std::string> SharedScope() const override { return std::nullopt; }

private:
    sim::SimHidTransport& meters_;
    Input& input_;
    Writes& writes_;
};

// A user who answers from the input. The parameter dialog edits a few fields of the form and
// presses OK only when the form takes them, as the real dialog does.
class ScriptedUi final : public WorkflowUi {
public:
    ScriptedUi(Input& input, ManualClock& clock) : input_(input), clock_(clock) {}
    // The session whose device type the dialog follows, once it exists.
    void Follow(const InstrumentSession& session) { session_ = &session; }

    void Warning(std::string_view) override {}
    void Information(std::string_view) override {}
    bool Question(std::string_view) override { return input_.Bit(); }
    bool EditParams(MeterParam& block) override {
        editRefused = false;
        editAccepted = false;
        ParamForm form = LoadFromBlock(block, DeviceType());
        const int edits = input_.Byte() % 4;
        for (int i = 0; i < edits; ++i) {
            const std::u16string value = Number(input_.U16());
            switch (input_.Byte() % 9) {
                case 0:
                    form.address = value;
                    break;
                case 1:
                    form.totalRecords = value;
                    break;
                case 2:
                    form.interval = value;
                    break;
                case 3:
                    form.intervalUnit = input_.Byte() % 4 - 1;
                    break;
                case 4:
                    form.alarmLow = value;
                    break;
                case 5:
                    form.alarmHigh = value;
                    break;
                case 6:
                    form.noiseLow = value;
                    break;
                case 7:
                    form.noiseHigh = value;
                    break;
                case 8:
                    form.startMode = input_.Byte() % 2;
                    break;
            }
        }
        MeterParam edited = block;
        if (StoreToBlock(form, DeviceType(), edited).has_value()) {
            editRefused = true;  // the dialog keeps the message up; the user cancels
            return false;
        }
        if (!input_.Bit())
            return false;
        block = edited;
        lastAccepted = edited;
        editAccepted = true;
        return true;
    }
    void FillParamList(ParamList, const MeterParam*) override {}
    void ProgressBegin(std::size_t) override {
        CHECK(progressOpen == 0);
        ++progressOpen;
    }
    void ProgressStep(std::string_view, std::size_t) override { CHECK(progressOpen == 1); }
    void ProgressEnd() override {
        CHECK(progressOpen == 1);
        --progressOpen;
    }
    void Wait(int milliseconds) override {
        if (milliseconds > 0)
            clock_.Advance(static_cast<std::uint64_t>(milliseconds));
    }
    void DownloadTruncated(std::size_t claimed, std::size_t kept) override {
        CHECK(kept <= claimed);
    }

    int progressOpen = 0;
    bool editRefused = false;
    bool editAccepted = false;
    MeterParam lastAccepted;

private:
    static std::u16string Number(std::uint16_t v) {
        const std::string text = std::to_string(v % 4 == 0 ? v : v % 300);
        return std::u16string(text.begin(), text.end());
    }

    Input& input_;
    ManualClock& clock_;
    [[nodiscard]] std::int32_t DeviceType() const {
        return session_ != nullptr ? session_->DeviceType() : kDeviceTypeAtStart;
    }
    const InstrumentSession* session_ = nullptr;
};

void CheckDownload(const Download& download) {
    if (!download.result.Done()) {
        CHECK(download.fileBytes.empty());
        return;
    }
    const RecordTypeInfo* type = RecordTypeOf(download.deviceType);
    CHECK(type != nullptr);
    CHECK(download.fileBytes.size() >= kRecordHeaderSize);
    const std::size_t sampleBytes = download.fileBytes.size() - kRecordHeaderSize;
    CHECK(sampleBytes % type->sampleBytes == 0);
    const std::size_t n = sampleBytes / type->sampleBytes;
    RecordData record;
    DecodeRecord(record, download.deviceType, download.fileBytes);
    CHECK(record.header.Param().TestRecords() == n);
    CHECK(record.SampleCount() == n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte says how long the script of commands and answers is; what follows it is
    // how the transport treats each transfer (past its end, every transfer goes through).
    const std::size_t script = size == 0 ? 0 : std::min<std::size_t>(data[0], size - 1);
    Input input(data + (size == 0 ? 0 : 1), script);
    Input transfers(data + (size == 0 ? 0 : 1) + script, size == 0 ? 0 : size - 1 - script);
    ManualClock clock;
    sim::SimHidTransport meters(clock);
    // Few samples, so that a download is a handful of packets.
    for (const auto& [type, ordinal] : {std::pair{kDeviceTypeSound, 0}, {kDeviceTypeLight, 1}}) {
        sim::SimMeterConfig config = sim::DefaultMeterConfig(type, ordinal);
        config.storedSamples = input.Byte() % 100;
        config.hasParameters = input.Byte() != 7;
        meters.AddMeter(config);
    }
    Writes writes;
    ScriptedTransport transport(meters, transfers, writes);
    HidLibrary library(transport);
    ScriptedUi ui(input, clock);
    InstrumentSession session(library, clock, ui);
    ui.Follow(session);
    MeterLink& link = session.Link();
    CommandWorkflows& workflows = session.Workflows();

    for (int step = 0; step < 64 && !input.Done(); ++step) {
        const std::size_t writesBefore = writes.paths.size();
        ui.editRefused = false;
        ui.editAccepted = false;
        const std::uint8_t op = input.Byte() % 13;
        switch (op) {
            case 0: {
                const std::uint8_t pick = input.Byte();
                if (link.ConnectDevice([pick](const std::vector<std::u16string>& names) {
                        return pick % (names.size() + 1) == names.size()
                                   ? -1
                                   : static_cast<int>(pick % (names.size() + 1));
                    }))
                    (void)workflows.OnReadParams();
                break;
            }
            case 1:
                (void)workflows.OnRefreshQuery();
                break;
            case 2:
                (void)workflows.OnReadParams();
                break;
            case 3:
                (void)workflows.OnSetParams();
                break;
            case 4:
                (void)workflows.OnSetTime();
                break;
            case 5:
                (void)workflows.OnStopRecording();
                break;
            case 6:
                if (workflows.OnDownload().Done()) {
                    CHECK(workflows.DownloadPending());
                    CheckDownload(workflows.OnRecvTestData());
                }
                break;
            case 7:
                (void)workflows.OnPollTimer(input.Bit(), input.Byte() % 8);
                break;
            case 8:
                clock.Advance(static_cast<std::uint64_t>(input.U16()) * 16);
                break;
            case 9:
                link.Disconnect();
                workflows.ClearStatusOk();
                break;
            case 10: {
                const std::size_t i = input.Byte() % meters.MeterCount();
                if (meters.IsPlugged(i))
                    meters.Unplug(i);
                else
                    meters.Replug(i);
                break;
            }
            case 11:
                link.CloseDevice();
                break;
            case 12:
                workflows.SetClockAux(input.U16());
                break;
        }
        // The poll is allowed again after every command, the progress window is closed, and a
        // confirmed download never stays waiting for its transfer.
        CHECK(workflows.PollAllowed());
        CHECK(ui.progressOpen == 0);
        CHECK(!workflows.DownloadPending());
        // Nothing went to a meter other than the chosen one.
        for (std::size_t i = writesBefore; i < writes.paths.size(); ++i)
            CHECK(SameDevicePath(writes.paths[i], link.DevicePath()));
        // A form the dialog refused (or the user left) never reached the meter, and what it
        // took holds only values the form accepts.
        if (op == 3 && !ui.editAccepted)
            CHECK(writes.paths.size() == writesBefore);
        if (op == 3 && ui.editAccepted)
            CHECK(!CheckRanges(LoadFromBlock(ui.lastAccepted, session.DeviceType()),
                               session.DeviceType()));
    }
    return 0;
}
