#pragma once

#include <cstdint>
#include <vector>

#include "model/meter_param.h"
#include "model/record_data.h"

namespace tessaro {

class CTestCtrl;
class MeterLink;
class MeterProtocol;
class WorkflowUi;

// The commands that talk to the meter: Read Parameters, Set Parameters, Set Time, Stop
// Recording, Data Download and the status polls. They keep the test record up to date, tell the
// user through WorkflowUi and hold the workflow state the main frame shares with its views.
// Each returns 1 when the command did its work and 0 when it stopped early or failed.
class CommandWorkflows {
public:
    static constexpr const char* kNoParameters =
        "Instrument has no parameters, \nit may be a new device!";
    static constexpr const char* kRecordingStarted = "The meter is recording data...";
    static constexpr const char* kPressButton =
        "To recording data,you must press the button on the meter.";
    static constexpr const char* kSamplingNoTime =
        "The instrument is doing sampling work,\ncan not set the time!";
    static constexpr const char* kTimeSet = "Set the time OK";
    static constexpr const char* kTimeFailed = "Communication failure,can not set the time!";
    static constexpr const char* kAskStop = "Are you sure to stop recording?";
    static constexpr const char* kNotRecording =
        "The instrument is not recording,\nyou do not need to stop!";
    static constexpr const char* kAskDownload = "Are you sure to download data?";
    static constexpr const char* kNoRecord = "No data record,you cannot download!";
    static constexpr const char* kDownloadError = "Download Error!";
    static constexpr const char* kDownloading = "Downloading, please wait...";

    CommandWorkflows(MeterLink& link, MeterProtocol& protocol, CTestCtrl& testCtrl, WorkflowUi& ui);

    int OnRefreshQuery();
    int OnReadParams();
    int OnSetParams();
    int OnSetTime();
    int OnStopRecording();
    // Asks, then marks the download pending; the owner starts it from its message loop by
    // calling OnRecvTestData (after 50 ms in the windows, at once in the command-line tool).
    int OnDownload();
    int OnRecvTestData();

    // The 500 ms poll: queries the status when Auto Refresh is on, polling is allowed and at
    // least `intervalSeconds` whole seconds have passed since the last poll.
    void OnPollTimer(bool autoRefresh, int intervalSeconds);

    // Shared workflow state.
    std::int32_t StatusOk = 0;
    std::int32_t PollAllowed = 1;
    std::int64_t LastPollTick = -1;  // -1 forces the next poll
    std::int32_t DownloadPending = 0;
    std::uint16_t ClockAux = 0;
    std::vector<std::uint8_t> FileBuffer;  // the last download, laid out as a record file
    RecordData Record;
    std::int32_t RecordLoaded = 0;

private:
    // The status query that opens most commands: when connected, queries and records the
    // outcome in StatusOk; true when the query succeeded.
    bool QueryStatusForCommand();

    MeterLink& link_;
    MeterProtocol& protocol_;
    CTestCtrl& testCtrl_;
    WorkflowUi& ui_;
};

}  // namespace tessaro
