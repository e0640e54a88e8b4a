#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/meter_param.h"
#include "protocol/download_memory.h"
#include "protocol/session_busy.h"

namespace tessaro {

class CTestCtrl;
class MeterLink;
class MeterProtocol;
class WorkflowUi;

// Why a command ended as it did.
enum class CommandOutcome {
    Done,          // the command did its work
    NotConnected,  // no meter is selected: nothing was asked
    StatusFailed,  // the status query that opens the command failed
    NotDue,        // the poll: Auto Refresh off, polling held, or the interval not yet over
    NoParameters,  // Read Parameters: the meter holds no parameter set
    ReadFailed,    // a parameter set could not be read
    Cancelled,     // the user said no to the question or left the Set Parameters dialog
    WriteFailed,   // Set Parameters: the meter did not take the parameters
    Recording,     // Set Time: refused while the meter records
    ClockFailed,   // Set Time: the clock could not be set
    NotRecording,  // Stop Recording: nothing to stop
    StopFailed,    // Stop Recording: the stop command failed
    NoRecord,      // Data Download: nothing recorded
    PacketFailed,  // the transfer: a data packet could not be read
    MeterBusy,     // another program holds the meter for a download or a write
};

// The instrument commands a window offers, for asking which can run now.
enum class InstrumentCommand {
    ReadParams,
    SetParams,
    SetTime,
    Refresh,
    StopRecording,
    DataDownload,
};

// What a command did, and the text the user was shown about it through WorkflowUi (a warning
// for a failure, an information for success), or empty when it ended silently.
struct CommandResult {
    CommandOutcome outcome = CommandOutcome::Done;
    std::string_view message;

    [[nodiscard]] bool Done() const { return outcome == CommandOutcome::Done; }
    friend bool operator==(const CommandResult&, const CommandResult&) = default;
};

// What Set Parameters did, and how many samples the meter held (when the command began) that the
// write erased: 0 when it held none, or still holds them after the write.
struct SetParamsResult : CommandResult {
    std::uint32_t erasedSamples = 0;
};

// What the transfer of a download brought back: the recording laid out as a record file of
// `deviceType` and the meter's parameter set 2 as it was sent. The owner of the current
// recording saves, adopts and shows it; `fileBytes` is empty unless the result is Done.
struct Download {
    CommandResult result;
    std::int32_t deviceType = 0;
    std::vector<std::uint8_t> fileBytes;
    MeterParam recordParam;
};

// The commands that talk to the meter: Read Parameters, Set Parameters, Set Time, Stop
// Recording, Data Download and the status polls. They keep the test record up to date, tell the
// user through WorkflowUi, return what happened, and hold the workflow state the main frame
// shares with its views.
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
    // Failures of an exchange that the commands report in the words of the clock's failure.
    static constexpr const char* kStatusFailed =
        "Communication failure,can not read the meter's status!";
    static constexpr const char* kReadFailed = "Communication failure,can not read parameters!";
    static constexpr const char* kWriteFailed = "Communication failure,can not set parameters!";
    static constexpr const char* kStopFailed = "Communication failure,can not stop the recording!";
    static constexpr const char* kDownloadFailed = "Communication failure,can not download!";
    static constexpr const char* kMeterBusy =
        "The meter is busy with another program,\nplease try again when it has finished.";
    static constexpr const char* kDownloading = "Downloading, please wait...";
    // Told (in the status bar) when a confirmed Stop Recording has stopped the meter.
    static constexpr const char* kRecordingStopped = "Recording stopped.";
    // Asked before new parameters erase samples that were not downloaded ("%1": how many).
    static constexpr const char* kAskEraseForm =
        "The meter holds %1 samples that have not been downloaded.\n"
        "New parameters erase them when the meter starts its next recording.\n"
        "Are you sure to set the parameters?";
    // The question with the count filled in.
    [[nodiscard]] static std::string AskEraseText(std::uint32_t samples);

    // `busy` is the session's: a transfer holds the polls back there.
    CommandWorkflows(MeterLink& link, MeterProtocol& protocol, CTestCtrl& testCtrl,
                     SessionBusy& busy, WorkflowUi& ui);

    // Refresh: Done, NotConnected or StatusFailed. Every command tells the user of a failed
    // exchange (a warning); only the Auto Refresh poll fails silently, its lamp shows it.
    CommandResult OnRefreshQuery();
    // Read Parameters: Done (both sets the status names were read), NotConnected, StatusFailed,
    // NoParameters or ReadFailed.
    CommandResult OnReadParams();
    // Set Parameters: Done (information shown), NotConnected, StatusFailed (the last status
    // query failed, or the one before the write), Cancelled (the dialog, or the question about
    // stored samples not yet downloaded) or WriteFailed.
    SetParamsResult OnSetParams();
    // Set Time: Done (information shown), NotConnected, StatusFailed, Recording or ClockFailed.
    CommandResult OnSetTime();
    // Stop Recording: Done (the notice told), NotConnected, StatusFailed, NotRecording, Cancelled
    // or StopFailed.
    CommandResult OnStopRecording();
    // Data Download: asks, then marks the download pending (Done); the owner starts it from its
    // message loop by calling OnRecvTestData (after 50 ms in the windows, at once in the
    // command-line tool). NotConnected, StatusFailed, NoRecord or Cancelled otherwise.
    CommandResult OnDownload();
    // The transfer: stops the recording, reads set 2 and fetches the samples. Done with the
    // recording, or NotConnected, MeterBusy, ReadFailed (the stop and read of set 2) or
    // PacketFailed with nothing.
    [[nodiscard]] Download OnRecvTestData();

    // The recording `download` brought back, as the meter holds it (the samples the file keeps,
    // fewer than the meter's when the download was cut short); none unless it is Done.
    [[nodiscard]] static std::optional<RecordingId> RecordingOf(const Download& download);
    // The owner kept `recording` (saved it): writing parameters no longer asks about those
    // samples while the meter holds just them. False when the memory's file could not be
    // written (it then lasts for this run), with `error` saying why.
    bool RecordingKept(const RecordingId& recording, std::string* error = nullptr) {
        return downloads_.Kept(recording, error);
    }
    // Where the recordings kept are remembered; in memory only until a file is given.
    void KeepDownloadsIn(std::filesystem::path file) {
        downloads_ = DownloadMemory(std::move(file));
    }
    [[nodiscard]] const DownloadMemory& Downloads() const { return downloads_; }

    // The 500 ms poll: queries the status when Auto Refresh is on, polling is allowed and at
    // least `intervalSeconds` whole seconds have passed since the last poll. Done or
    // StatusFailed when it queried; NotConnected or NotDue when it did not.
    CommandResult OnPollTimer(bool autoRefresh, int intervalSeconds);

    // Whether a command can run now: the one rule for the menus, the tool bar and the Meter
    // view's buttons. Every command needs a chosen meter; Set Parameters also needs the last
    // status query to have succeeded, as it starts from the parameters then read.
    [[nodiscard]] bool CanRun(InstrumentCommand command) const;

    // The shared workflow state.
    // The last status query of a command or of the poll succeeded.
    [[nodiscard]] bool StatusOk() const { return statusOk_; }
    // The poll may run: false only while a transfer runs.
    [[nodiscard]] bool PollAllowed() const { return busy_.PollAllowed(); }
    // Clock tick of the last poll; -1 makes the next tick poll at once.
    [[nodiscard]] std::int64_t LastPollTick() const { return lastPollTick_; }
    // Between a confirmed Data Download and the start of its transfer.
    [[nodiscard]] bool DownloadPending() const { return downloadPending_; }
    // The word sent with the clock and stored in the parameters; nothing changes it.
    [[nodiscard]] std::uint16_t ClockAux() const { return clockAux_; }

    // What the main frame changes itself.
    // Auto Refresh was switched or its interval changed: the next tick polls at once.
    void ForceNextPoll() { lastPollTick_ = -1; }
    // The application's clock word, sent with the clock by the next commands.
    void SetClockAux(std::uint16_t word) { clockAux_ = word; }
    // Disconnect: the status is no longer known.
    void ClearStatusOk() { statusOk_ = false; }

private:
    // The status query that opens most commands: when connected, queries and records the
    // outcome in StatusOk. Done, NotConnected or StatusFailed (warned).
    CommandResult QueryStatusForCommand();
    // Shows `message` as a warning and ends the command with `outcome`.
    CommandResult Warn(CommandOutcome outcome, std::string_view message);
    // The transfer's steps: stops the recording, reads set 2 into the download and fetches the
    // samples into its file bytes, with polling held meanwhile.
    CommandResult Transfer(Download& download);
    // Before a write: how many samples the meter holds that were not kept from a download
    // (0 when none), or StatusFailed when its status cannot be read.
    CommandResult SamplesAtRisk(std::uint32_t& samples);

    MeterLink& link_;
    MeterProtocol& protocol_;
    CTestCtrl& testCtrl_;
    SessionBusy& busy_;
    WorkflowUi& ui_;

    bool statusOk_ = false;
    std::int64_t lastPollTick_ = -1;
    bool downloadPending_ = false;
    std::uint16_t clockAux_ = 0;
    DownloadMemory downloads_;
};

}  // namespace tessaro
