#include "protocol/command_workflows.h"

#include <array>
#include <cstring>

#include "link/clock.h"
#include "link/meter_link.h"
#include "model/byte_order.h"
#include "model/meter_status.h"
#include "model/record_data.h"
#include "model/record_file.h"
#include "model/test_ctrl.h"
#include "protocol/download_plan.h"
#include "protocol/meter_protocol.h"
#include "protocol/report_codec.h"
#include "protocol/workflow_ui.h"

namespace tessaro {

namespace {

// Holds the meter for this program alone for a scope: a download, a write, a stop.
class ExclusiveTurn {
public:
    explicit ExclusiveTurn(MeterLink& link) : link_(link), granted_(link.BeginExclusive()) {}
    ~ExclusiveTurn() {
        // A refused turn was never begun, so ending it here would leave the link's begin and end
        // calls unpaired.
        if (granted_)
            link_.EndExclusive();
    }
    // A copy would end the same turn a second time.
    ExclusiveTurn(const ExclusiveTurn&) = delete;
    ExclusiveTurn& operator=(const ExclusiveTurn&) = delete;
    explicit operator bool() const { return granted_; }

private:
    MeterLink& link_;
    bool granted_;
};

// The empty message marks a success about which the user was told nothing.
constexpr CommandResult kDone{CommandOutcome::Done, {}};

// The result keeps only a view of `message`, so the text must outlive it; the callers here pass
// the class's string constants.
CommandResult Ended(CommandOutcome outcome, std::string_view message = {}) {
    return {outcome, message};
}

}  // namespace

CommandWorkflows::CommandWorkflows(MeterLink& link, MeterProtocol& protocol, CTestCtrl& testCtrl,
                                   SessionBusy& busy, WorkflowUi& ui)
    : link_(link), protocol_(protocol), testCtrl_(testCtrl), busy_(busy), ui_(ui) {}

bool CommandWorkflows::CanRun(InstrumentCommand command) const {
    if (link_.Connected() == 0)
        return false;
    return command != InstrumentCommand::SetParams || statusOk_;
}

CommandResult CommandWorkflows::Warn(CommandOutcome outcome, std::string_view message) {
    // An exchange another program kept us from is not a communication failure: say so.
    if (protocol_.RefusedBusy() || outcome == CommandOutcome::MeterBusy) {
        outcome = CommandOutcome::MeterBusy;
        message = link_.LockProblem().empty() ? std::string_view(kMeterBusy)
                                              : std::string_view(link_.LockProblem());
    }
    ui_.Warning(message);
    return Ended(outcome, message);
}

CommandResult CommandWorkflows::QueryStatusForCommand() {
    if (link_.Connected() == 0)
        return Ended(CommandOutcome::NotConnected);
    const bool ok = protocol_.QueryStatus();
    // Another program holding the meter tells nothing of our link to it: the link state stands.
    if (ok || !protocol_.RefusedBusy())
        statusOk_ = ok;
    return ok ? kDone : Warn(CommandOutcome::StatusFailed, kStatusFailed);
}

CommandResult CommandWorkflows::OnRefreshQuery() {
    return QueryStatusForCommand();
}

CommandResult CommandWorkflows::OnReadParams() {
    if (const CommandResult status = QueryStatusForCommand(); !status.Done())
        return status;
    const std::uint8_t flags = testCtrl_.Status.ParamFlags();
    if (flags == 1) {
        ui_.FillParamList(WorkflowUi::ParamList::RecordParam, nullptr);
    } else if (flags == 2) {
        ui_.FillParamList(WorkflowUi::ParamList::SetParam, nullptr);
    } else if (flags == 0) {
        return Warn(CommandOutcome::NoParameters, kNoParameters);
    }
    if ((flags & MeterStatus::kHoldsSetParam) != 0) {
        if (!protocol_.ReadParams(MeterProtocol::kReadSetParam, testCtrl_.SetParam))
            return Warn(CommandOutcome::ReadFailed, kReadFailed);
        // Lets the link recognise this meter if it comes back under another path.
        link_.RememberSerial(testCtrl_.SetParam.SerialNumber());
        ui_.FillParamList(WorkflowUi::ParamList::SetParam, &testCtrl_.SetParam);
    }
    if ((flags & MeterStatus::kHoldsRecordParam) != 0) {
        if (!protocol_.ReadParams(MeterProtocol::kReadRecordParam, testCtrl_.RecordParam))
            return Warn(CommandOutcome::ReadFailed, kReadFailed);
        ui_.FillParamList(WorkflowUi::ParamList::RecordParam, &testCtrl_.RecordParam);
    }
    return kDone;
}

std::string CommandWorkflows::AskEraseText(std::uint32_t samples) {
    std::string text = kAskEraseForm;
    text.replace(text.find("%1"), 2, std::to_string(samples));
    return text;
}

CommandResult CommandWorkflows::SamplesAtRisk(std::uint32_t& samples) {
    samples = 0;
    if (const CommandResult status = QueryStatusForCommand(); !status.Done())
        return status;
    const MeterStatus& status = testCtrl_.Status;
    if ((status.ParamFlags() & MeterStatus::kHoldsRecordParam) == 0 || status.RecordCount() == 0)
        return kDone;
    const std::uint32_t count = status.RecordCount();
    // Which recording it is: set 2 names its meter and start. One that cannot be read is not
    // known to be kept.
    MeterParam recorded;
    if (protocol_.ReadParams(MeterProtocol::kReadRecordParam, recorded) &&
        downloads_.WasKept({recorded.SerialNumber(), recorded.StartTime(), count})) {
        return kDone;
    }
    samples = count;
    return kDone;
}

SetParamsResult CommandWorkflows::OnSetParams() {
    auto ended = [](CommandResult result, std::uint32_t erased = 0) {
        SetParamsResult r;
        static_cast<CommandResult&>(r) = result;
        r.erasedSamples = erased;
        return r;
    };
    if (link_.Connected() == 0)
        return ended(Ended(CommandOutcome::NotConnected));
    // The same rule as the menu's: the dialog starts from parameters read while the meter
    // answered, so with the status lost it is not opened for a write that cannot happen.
    if (!CanRun(InstrumentCommand::SetParams))
        return ended(Warn(CommandOutcome::StatusFailed, kStatusFailed));
    const SessionBusy::During allowPoll(busy_, SessionBusy::Activity::Transfer);
    // New parameters end the meter's recording and the next one starts over it: samples that
    // were never downloaded are asked about first, before any editing is done for nothing.
    std::uint32_t atRisk = 0;
    if (const CommandResult risk = SamplesAtRisk(atRisk); !risk.Done())
        return ended(risk);
    if (atRisk > 0 && !ui_.Question(AskEraseText(atRisk)))
        return ended(Ended(CommandOutcome::Cancelled));
    const std::uint32_t stored = testCtrl_.Status.RecordCount();
    MeterParam edited = testCtrl_.SetParam;
    if (!ui_.EditParams(edited))
        return ended(Ended(CommandOutcome::Cancelled));
    {
        const ExclusiveTurn turn(link_);
        if (!turn)
            return ended(Warn(CommandOutcome::MeterBusy, kMeterBusy));
        if (!protocol_.WriteParams(edited))
            return ended(Warn(CommandOutcome::WriteFailed, kWriteFailed));
    }
    // What the meter holds now tells what the write erased; a meter that does not say is
    // taken to have lost all it held.
    std::uint32_t erased = stored;
    if (stored > 0 && protocol_.QueryStatus()) {
        const std::uint32_t now = testCtrl_.Status.RecordCount();
        erased = now < stored || testCtrl_.Status.Recording() != 0 ? stored : 0;
    }
    testCtrl_.SetParam = edited;
    link_.RememberSerial(edited.SerialNumber());
    ui_.FillParamList(WorkflowUi::ParamList::SetParam, &testCtrl_.SetParam);
    if (testCtrl_.SetParam.StartMode() != 0) {
        testCtrl_.RecordParam = testCtrl_.SetParam;
        ui_.FillParamList(WorkflowUi::ParamList::RecordParam, &testCtrl_.RecordParam);
        ui_.Information(kRecordingStarted);
        return ended(Ended(CommandOutcome::Done, kRecordingStarted), erased);
    }
    ui_.Information(kPressButton);
    return ended(Ended(CommandOutcome::Done, kPressButton), erased);
}

CommandResult CommandWorkflows::OnSetTime() {
    if (link_.Connected() == 0)
        return Ended(CommandOutcome::NotConnected);
    // This status query leaves StatusOk as it was; the clock could not be set either way.
    if (!protocol_.QueryStatus())
        return Warn(CommandOutcome::StatusFailed, kTimeFailed);
    if (testCtrl_.Status.Recording() != 0)
        return Warn(CommandOutcome::Recording, kSamplingNoTime);
    if (protocol_.SetClock(clockAux_)) {
        ui_.Information(kTimeSet);
        return Ended(CommandOutcome::Done, kTimeSet);
    }
    return Warn(CommandOutcome::ClockFailed, kTimeFailed);
}

CommandResult CommandWorkflows::OnStopRecording() {
    if (link_.Connected() == 0)
        return Ended(CommandOutcome::NotConnected);
    const SessionBusy::During allowPoll(busy_, SessionBusy::Activity::Transfer);
    if (const CommandResult status = QueryStatusForCommand(); !status.Done())
        return status;
    const MeterStatus& status = testCtrl_.Status;
    if ((status.ParamFlags() & MeterStatus::kHoldsRecordParam) == 0 || status.Recording() == 0)
        return Warn(CommandOutcome::NotRecording, kNotRecording);
    if (!ui_.Question(kAskStop))
        return Ended(CommandOutcome::Cancelled);
    // Stopping reads set 2 as well; the lists keep what they show.
    MeterParam scratch;
    const ExclusiveTurn turn(link_);
    if (!turn)
        return Warn(CommandOutcome::MeterBusy, kMeterBusy);
    if (!protocol_.ReadParams(MeterProtocol::kStopAndReadRecordParam, scratch))
        return Warn(CommandOutcome::StopFailed, kStopFailed);
    // A stop that worked changes nothing else the user sees: say so, without a box to answer.
    ui_.StatusNotice(kRecordingStopped);
    return Ended(CommandOutcome::Done, kRecordingStopped);
}

CommandResult CommandWorkflows::OnDownload() {
    if (const CommandResult status = QueryStatusForCommand(); !status.Done())
        return status;
    const MeterStatus& status = testCtrl_.Status;
    // Both conditions are needed: a meter without set 2 or with a zero record count has nothing to
    // transfer.
    if ((status.ParamFlags() & MeterStatus::kHoldsRecordParam) == 0 || status.RecordCount() == 0)
        return Warn(CommandOutcome::NoRecord, kNoRecord);
    if (!ui_.Question(kAskDownload))
        return Ended(CommandOutcome::Cancelled);
    downloadPending_ = true;
    return kDone;
}

CommandResult CommandWorkflows::Transfer(Download& download) {
    MeterParam& recordParam = download.recordParam;
    const SessionBusy::During allowPoll(busy_, SessionBusy::Activity::Transfer);
    if (link_.Connected() == 0)
        return Ended(CommandOutcome::NotConnected);
    // The whole transfer is ours alone: the data packets carry no packet number, so another
    // program asking meanwhile would take some of them.
    const ExclusiveTurn turn(link_);
    if (!turn)
        return Warn(CommandOutcome::MeterBusy, kMeterBusy);
    if (!protocol_.ReadParams(MeterProtocol::kStopAndReadRecordParam, recordParam))
        return Warn(CommandOutcome::ReadFailed, kDownloadFailed);
    busy_.HoldPolls();

    const std::int32_t deviceType = link_.DeviceType();
    const auto downloadTime = static_cast<std::uint32_t>(link_.GetClock().Now());
    const DownloadPlan plan = PlanDownload(deviceType, recordParam.TestRecords());
    if (plan.Truncated()) {
        // More samples than a record keeps: fetch what fits and say so. The file's count then
        // matches the samples it holds; the meter's own block stays as the meter sent it.
        ui_.DownloadTruncated(plan.claimed, plan.total);
    }

    std::vector<std::uint8_t> samples(plan.total * plan.sampleBytes, 0);
    ui_.ProgressBegin(plan.total);
    int lastPercent = -1;
    std::array<std::uint8_t, report::kPacketDataBytes> packet{};
    const std::size_t packetBytes = plan.samplesPerPacket * plan.sampleBytes;
    for (std::size_t i = 0; i < plan.packets; ++i) {
        const DownloadStep step = PlanStep(plan, i);
        const bool last = i + 1 == plan.packets;
        ui_.ProgressStep(ProgressText(plan, step), step.done + plan.samplesPerPacket);
        if (step.percent != lastPercent || last) {
            lastPercent = step.percent;
            ui_.Wait(PacingWaitMs(plan, last));
        }
        packet.fill(0);
        if (!protocol_.ReadDataPacket(static_cast<std::uint16_t>(i),
                                      std::span<std::uint8_t>(packet.data(), packetBytes))) {
            ui_.ProgressEnd();
            link_.CloseDevice();
            // Polling is allowed again before the warning, as the window closes.
            busy_.AllowPolls();
            ui_.Warning(kDownloadError);
            return Ended(CommandOutcome::PacketFailed, kDownloadError);
        }
        std::memcpy(&samples[i * packetBytes], packet.data(), step.samples * plan.sampleBytes);
    }
    ui_.ProgressEnd();
    download.deviceType = deviceType;
    download.fileBytes = BuildRecordFile(deviceType, downloadTime, recordParam, samples);
    return kDone;
}

Download CommandWorkflows::OnRecvTestData() {
    // Cleared before the transfer starts, so a failed one does not stay pending and has to be
    // confirmed again.
    downloadPending_ = false;
    Download download;
    download.result = Transfer(download);
    // `recordParam` may still hold set 2 after a failure, so callers must go by the result and not
    // by that field.
    if (!download.result.Done())
        download.fileBytes.clear();
    return download;
}

std::optional<RecordingId> CommandWorkflows::RecordingOf(const Download& download) {
    if (!download.result.Done() || download.fileBytes.size() < kRecordHeaderSize)
        return std::nullopt;
    const std::uint32_t count =
        LoadLE16(&download.fileBytes[RecordHeader::kParam + MeterParam::kTestRecords]);
    const MeterParam& recorded = download.recordParam;
    return RecordingId{recorded.SerialNumber(), recorded.StartTime(), count};
}

CommandResult CommandWorkflows::OnPollTimer(bool autoRefresh, int intervalSeconds) {
    if (link_.Connected() == 0)
        return Ended(CommandOutcome::NotConnected);
    if (!autoRefresh || !busy_.PollAllowed())
        return Ended(CommandOutcome::NotDue);
    const std::uint32_t now = link_.GetClock().TickMs();
    if (lastPollTick_ != -1) {
        // Unsigned difference survives the tick wrapping after 49 days.
        const std::uint32_t elapsed = now - static_cast<std::uint32_t>(lastPollTick_);
        if (static_cast<std::int64_t>(elapsed / 1000) < intervalSeconds)
            return Ended(CommandOutcome::NotDue);
    }
    lastPollTick_ = now;
    const bool ok = protocol_.QueryStatus();
    if (ok || !protocol_.RefusedBusy())
        statusOk_ = ok;
    ui_.UpdateControls();
    if (ok)
        return kDone;
    return Ended(protocol_.RefusedBusy() ? CommandOutcome::MeterBusy
                                         : CommandOutcome::StatusFailed);
}

}  // namespace tessaro
