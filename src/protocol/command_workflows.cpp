#include "protocol/command_workflows.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "link/clock.h"
#include "link/meter_link.h"
#include "model/byte_order.h"
#include "model/meter_status.h"
#include "model/test_ctrl.h"
#include "protocol/download_plan.h"
#include "protocol/meter_protocol.h"
#include "protocol/workflow_ui.h"

namespace tessaro {

CommandWorkflows::CommandWorkflows(MeterLink& link, MeterProtocol& protocol, CTestCtrl& testCtrl,
                                   WorkflowUi& ui)
    : link_(link), protocol_(protocol), testCtrl_(testCtrl), ui_(ui) {}

int CommandWorkflows::OnRefreshQuery() {
    if (link_.Connected == 0)
        return 0;
    StatusOk = protocol_.QueryStatus();
    return StatusOk;
}

bool CommandWorkflows::QueryStatusForCommand() {
    if (link_.Connected == 0)
        return false;
    StatusOk = protocol_.QueryStatus();
    return StatusOk == 1;
}

int CommandWorkflows::OnReadParams() {
    if (!QueryStatusForCommand())
        return 0;
    const std::uint8_t flags = testCtrl_.Status.ParamFlags();
    if (flags == 1) {
        ui_.FillParamList(WorkflowUi::ParamList::RecordParam, nullptr);
    } else if (flags == 2) {
        ui_.FillParamList(WorkflowUi::ParamList::SetParam, nullptr);
    } else if (flags == 0) {
        ui_.Warning(kNoParameters);
        return 0;
    }
    if ((flags & MeterStatus::kHoldsSetParam) != 0) {
        if (protocol_.ReadParams(MeterProtocol::kReadSetParam, testCtrl_.SetParam) == 0)
            return 0;
        ui_.FillParamList(WorkflowUi::ParamList::SetParam, &testCtrl_.SetParam);
    }
    if ((flags & MeterStatus::kHoldsRecordParam) != 0) {
        if (protocol_.ReadParams(MeterProtocol::kReadRecordParam, testCtrl_.RecordParam) == 0) {
            return 0;
        }
        ui_.FillParamList(WorkflowUi::ParamList::RecordParam, &testCtrl_.RecordParam);
    }
    return 1;
}

int CommandWorkflows::OnSetParams() {
    if (link_.Connected == 0)
        return 0;
    MeterParam edited = testCtrl_.SetParam;
    int result = 0;
    if (ui_.EditParams(edited) && protocol_.WriteParams(edited) != 0) {
        testCtrl_.SetParam = edited;
        ui_.FillParamList(WorkflowUi::ParamList::SetParam, &testCtrl_.SetParam);
        if (testCtrl_.SetParam.StartMode() != 0) {
            testCtrl_.RecordParam = testCtrl_.SetParam;
            ui_.FillParamList(WorkflowUi::ParamList::RecordParam, &testCtrl_.RecordParam);
            ui_.Information(kRecordingStarted);
        } else {
            ui_.Information(kPressButton);
        }
        result = 1;
    }
    PollAllowed = 1;
    return result;
}

int CommandWorkflows::OnSetTime() {
    if (link_.Connected == 0)
        return 0;
    if (protocol_.QueryStatus() == 0)
        return 0;
    if (testCtrl_.Status.Recording() != 0) {
        ui_.Warning(kSamplingNoTime);
        return 0;
    }
    if (protocol_.SetClock(ClockAux) != 0) {
        ui_.Information(kTimeSet);
        return 1;
    }
    ui_.Warning(kTimeFailed);
    return 0;
}

int CommandWorkflows::OnStopRecording() {
    if (link_.Connected == 0)
        return 0;
    if (!QueryStatusForCommand()) {
        PollAllowed = 1;
        return 0;
    }
    int result = 0;
    const MeterStatus& status = testCtrl_.Status;
    if ((status.ParamFlags() & MeterStatus::kHoldsRecordParam) != 0 && status.Recording() != 0) {
        if (ui_.Question(kAskStop)) {
            MeterParam scratch;
            result = protocol_.ReadParams(MeterProtocol::kStopAndReadRecordParam, scratch);
        }
    } else {
        ui_.Warning(kNotRecording);
    }
    PollAllowed = 1;
    return result;
}

int CommandWorkflows::OnDownload() {
    if (!QueryStatusForCommand())
        return 0;
    const MeterStatus& status = testCtrl_.Status;
    if ((status.ParamFlags() & MeterStatus::kHoldsRecordParam) != 0 && status.RecordCount() != 0) {
        if (!ui_.Question(kAskDownload))
            return 0;
        DownloadPending = 1;
        return 1;
    }
    ui_.Warning(kNoRecord);
    return 0;
}

int CommandWorkflows::OnRecvTestData() {
    DownloadPending = 0;
    if (link_.Connected == 0) {
        PollAllowed = 1;
        return 0;
    }
    MeterParam recordParam;
    if (protocol_.ReadParams(MeterProtocol::kStopAndReadRecordParam, recordParam) == 0) {
        PollAllowed = 1;
        return 0;
    }
    PollAllowed = 0;

    const std::int32_t deviceType = link_.DeviceType();
    const DownloadPlan plan = PlanDownload(deviceType, recordParam.TestRecords());

    FileBuffer.assign(kRecordHeaderSize + plan.total * plan.sampleBytes, 0);
    StoreLE32(&FileBuffer[RecordHeader::kDownloadTime],
              static_cast<std::uint32_t>(link_.GetClock().Now()));
    std::memcpy(&FileBuffer[RecordHeader::kParam], recordParam.data(), MeterParam::kSize);
    if (plan.Truncated()) {
        // More samples than a record keeps: fetch what fits and say so. The file's count then
        // matches the samples it holds; the meter's own block stays as the meter sent it.
        ui_.DownloadTruncated(plan.claimed, plan.total);
        StoreLE16(&FileBuffer[RecordHeader::kParam + MeterParam::kTestRecords],
                  static_cast<std::uint16_t>(plan.total));
    }

    ui_.ProgressBegin(plan.total);
    int lastPercent = -1;
    std::array<std::uint8_t, 60> packet{};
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
        if (protocol_.ReadDataPacket(static_cast<std::uint16_t>(i),
                                     std::span<std::uint8_t>(packet.data(), packetBytes)) == 0) {
            ui_.ProgressEnd();
            link_.CloseDevice();
            PollAllowed = 1;
            ui_.Warning(kDownloadError);
            return 0;
        }
        std::memcpy(&FileBuffer[kRecordHeaderSize + i * packetBytes], packet.data(),
                    step.samples * plan.sampleBytes);
    }
    ui_.ProgressEnd();
    PollAllowed = 1;

    if (!ui_.SaveRecord(FileBuffer, deviceType))
        return 0;
    if (ui_.ShowRecordView()) {
        DecodeRecord(Record, deviceType, FileBuffer);
        RecordLoaded = 1;
        ui_.LoadRecord(Record);
        testCtrl_.RecordParam = recordParam;
        ui_.FillParamList(WorkflowUi::ParamList::RecordParam, &testCtrl_.RecordParam);
    }
    return 1;
}

void CommandWorkflows::OnPollTimer(bool autoRefresh, int intervalSeconds) {
    if (link_.Connected == 0)
        return;
    if (!autoRefresh || PollAllowed != 1)
        return;
    const std::uint32_t now = link_.GetClock().TickMs();
    if (LastPollTick != -1) {
        // Unsigned difference survives the tick wrapping after 49 days.
        const std::uint32_t elapsed = now - static_cast<std::uint32_t>(LastPollTick);
        if (static_cast<std::int64_t>(elapsed / 1000) < intervalSeconds)
            return;
    }
    LastPollTick = now;
    StatusOk = protocol_.QueryStatus();
    ui_.UpdateControls();
}

}  // namespace tessaro
