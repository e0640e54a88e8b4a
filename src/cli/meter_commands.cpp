// The commands that talk to a meter.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <ostream>

#include "cli/cli_commands.h"
#include "cli/meter_session.h"
#include "cli/param_keys.h"
#include "cli/record_source.h"
#include "link/clock.h"
#include "link/hid_library.h"
#include "link/meter_models.h"
#include "model/atomic_file.h"
#include "model/byte_order.h"
#include "model/device_type.h"
#include "model/file_path.h"
#include "model/local_time.h"
#include "model/meter_status.h"
#include "model/meter_texts.h"
#include "model/record_data.h"
#include "model/record_file.h"
#include "model/text_encoding.h"
#include "model/user_data_folder.h"
#include "report/param_rows.h"
#include "report/param_rules.h"

namespace tessaro::cli {

namespace {

// The status as Key,Value pairs, in the documented order.
std::vector<std::pair<std::string, std::string>> StatusFields(const CTestCtrl& ctrl,
                                                              std::int32_t deviceType) {
    MeterDisplay display;
    StatusToDisplay(&ctrl.Status, &display, deviceType);
    const bool sound = Measures(deviceType, MeterQuantity::SoundLevel);
    std::vector<std::pair<std::string, std::string>> fields;
    fields.emplace_back("DeviceTime", display.dateTime.Utf8());
    fields.emplace_back("RecordCount", display.recordCount.Utf8());
    if (sound) {
        fields.emplace_back("Reading", display.soundValue.Utf8());
        fields.emplace_back("Unit", "dB");
        fields.emplace_back("Under", display.soundUnder != 0 ? "1" : "0");
        fields.emplace_back("Over", display.soundOver != 0 ? "1" : "0");
        fields.emplace_back("Response", (display.response & 1) != 0 ? "SLOW" : "FAST");
        fields.emplace_back("Weighting", (display.weighting & 1) != 0 ? "C" : "A");
    } else {
        static constexpr const char* kRanges[] = {"", "X10", "X100"};
        fields.emplace_back("Reading", display.lightValue.Utf8());
        fields.emplace_back("Unit", (display.lightUnit & 1) != 0 ? "FC" : "Lux");
        fields.emplace_back("Range", display.lightRange < 3 ? kRanges[display.lightRange] : "");
        fields.emplace_back("Under", display.lightUnder != 0 ? "1" : "0");
        fields.emplace_back("Over", display.lightOver != 0 ? "1" : "0");
    }
    fields.emplace_back("Recording", ctrl.Status.Recording() != 0 ? "1" : "0");
    fields.emplace_back("ParamFlags", std::to_string(ctrl.Status.ParamFlags()));
    return fields;
}

bool Given(const std::vector<ParamEdit>& edits, const char* key) {
    for (const ParamEdit& e : edits) {
        if (e.key == key)
            return true;
    }
    return false;
}

// The checks the dialog runs while the user types, for the values given on the command line.
std::optional<std::u16string> TypingChecks(const std::vector<ParamEdit>& edits,
                                           std::int32_t deviceType, const ParamForm& form) {
    if (Given(edits, "total")) {
        if (auto m = CheckTotalRecords(form.totalRecords, deviceType))
            return m;
    }
    if (Given(edits, "interval")) {
        if (auto m = CheckInterval(form.interval, form.intervalUnit))
            return m;
    }
    if (Measures(deviceType, MeterQuantity::Illuminance)) {
        const bool unit = Given(edits, "unit");
        if (unit || Given(edits, "low")) {
            if (auto m = CheckAlarmRange(form.alarmLow, form.luxUnit))
                return m;
        }
        if (unit || Given(edits, "high")) {
            if (auto m = CheckAlarmRange(form.alarmHigh, form.luxUnit))
                return m;
        }
    }
    return std::nullopt;
}

// Refuses a target the recording could never be saved to, before the meter is asked anything:
// it must be a new name or a regular file (through any links), in a folder that takes a new
// file. A device, a pipe, a folder or a dangling link is refused like a read-only folder.
void CheckDownloadTarget(const std::filesystem::path& path, bool force) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(path, ec);
    const bool present = fs::exists(link);
    if (present && !force)
        throw CommandFailed{"File:" + NameOfPath(path) + " exists; use --force to replace it."};
    const std::string cannot = "File:" + NameOfPath(path) + "\nCan not be saved!";
    if (present && !fs::is_regular_file(fs::status(path, ec)))
        throw CommandFailed{cannot};
    // The folder must take the file before the recording is stopped for it.
    AtomicFile probe(path);
    std::FILE* file = OpenFile(probe.TempPath(), "wb");
    if (file == nullptr)
        throw CommandFailed{cannot};
    std::fclose(file);
}

// Ends the command with the message the workflow showed, or `fallback` when it ended silently.
[[noreturn]] void Fail(const CommandResult& result, std::string_view fallback) {
    throw CommandFailed{std::string(result.message.empty() ? fallback : result.message)};
}

// Why the last status query failed: another program holding the meter is not a failure of
// the link.
std::string StatusFailure(MeterSession& session, std::string_view otherwise) {
    if (!session.Protocol().RefusedBusy())
        return std::string(otherwise);
    const std::string& problem = session.Link().LockProblem();
    return problem.empty() ? std::string(CommandWorkflows::kMeterBusy) : problem;
}

void RequireStatus(MeterSession& session) {
    if (!session.Protocol().QueryStatus())
        throw CommandFailed{StatusFailure(session, CommandWorkflows::kStatusFailed)};
}

}  // namespace

int CmdList(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    ExpectNoMoreArgs(args);
    MeterSession session(context, options);
    MeterLink& link = session.Link();
    link.DiscoverDevices();
    for (std::size_t i = 0; i < link.DeviceNames().size(); ++i) {
        const std::u16string& name = link.DeviceNames()[i];
        std::array<char, kHidStringChars> path{};
        if (session.Library().HidDevice_GetHidString(
                static_cast<std::uint32_t>(link.DeviceIndices()[i]), kMeterVendorId,
                kMeterProductId, kHidStringPath, path) != kHidSuccess) {
            path[0] = '\0';
        }
        // A library that fills the whole buffer leaves no terminator.
        const std::string pathText(path.data(), strnlen(path.data(), path.size()));
        PrintFields(*context.out,
                    {std::to_string(i), ProductNameToUtf8(name),
                     std::to_string(DeviceTypeOfProduct(name).value_or(0)), pathText});
    }
    // "No meters" is an empty list; a transport that cannot be reached is a failure.
    if (auto fault = session.TransportFault())
        throw CommandFailed{*fault};
    return kExitOk;
}

int CmdStatus(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    ExpectNoMoreArgs(args);
    MeterSession session(context, options);
    session.Connect();
    RequireStatus(session);
    for (const auto& [key, value] : StatusFields(session.TestCtrl(), session.DeviceType()))
        PrintRow(*context.out, std::string_view(key), std::string_view(value));
    return kExitOk;
}

int CmdParams(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    const bool record = args.Flag("--record");
    ExpectNoMoreArgs(args);
    MeterSession session(context, options);
    session.Connect();
    const CommandResult read = session.Workflows().OnReadParams();
    if (!read.Done())
        Fail(read, CommandWorkflows::kReadFailed);
    // Read Parameters read every set the meter holds; a set it does not hold shows its labels.
    const std::uint8_t flags = session.TestCtrl().Status.ParamFlags();
    const MeterParam* block = nullptr;
    if (record && (flags & MeterStatus::kHoldsRecordParam) != 0)
        block = &session.TestCtrl().RecordParam;
    if (!record && (flags & MeterStatus::kHoldsSetParam) != 0)
        block = &session.TestCtrl().SetParam;
    const ListTable table = ParamTable(block, session.DeviceType(),
                                       record ? ParamListKind::Record : ParamListKind::Setting);
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        PrintRow(*context.out, table.Cell(row, 0), table.Cell(row, 1));
    }
    return kExitOk;
}

int CmdSetParams(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    std::vector<std::string> rest;
    while (!args.Done())
        rest.push_back(args.Next());
    const std::vector<ParamEdit> edits = ParseParamEdits(rest);

    MeterSession session(context, options);
    session.Connect();
    CommandWorkflows& workflows = session.Workflows();
    // Read set 1 first; only a meter that holds no set 1 starts from the dialog's defaults. A
    // failed read must not turn into defaults written over the meter's real parameters.
    const CommandResult read = workflows.OnReadParams();
    const bool holdsSetParam =
        (session.TestCtrl().Status.ParamFlags() & MeterStatus::kHoldsSetParam) != 0;
    const bool statusRead = read.outcome != CommandOutcome::NotConnected &&
                            read.outcome != CommandOutcome::StatusFailed;
    if (!statusRead || (!read.Done() && holdsSetParam))
        Fail(read, CommandWorkflows::kReadFailed);

    // The dialog's work, done on the block the dialog would be given: the edits, the checks
    // made while typing, and the checks and conversions of OK. Bad input writes nothing.
    const std::int32_t deviceType = session.DeviceType();
    MeterParam block = session.TestCtrl().SetParam;
    ParamForm form = InitialForm(block, deviceType);
    ApplyParamEdits(edits, deviceType, form);
    if (auto message = TypingChecks(edits, deviceType, form))
        throw UsageError{Utf16ToUtf8(*message)};
    if (const auto error = StoreToBlock(form, deviceType, block, workflows.ClockAux()))
        throw UsageError{Utf16ToUtf8(error->message)};
    session.Ui().editedParams = block;

    const SetParamsResult written = workflows.OnSetParams();
    if (!written.Done())
        Fail(written, CommandWorkflows::kWriteFailed);
    const ListTable table =
        ParamTable(&session.TestCtrl().SetParam, deviceType, ParamListKind::Setting);
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        PrintRow(*context.out, table.Cell(row, 0), table.Cell(row, 1));
    }
    *context.out << written.message << '\n';
    // The write ends the recording the meter held; scripts learn what it cost.
    *context.out << "Erased " << written.erasedSamples << " stored samples.\n";
    return kExitOk;
}

int CmdSetTime(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    ExpectNoMoreArgs(args);
    MeterSession session(context, options);
    session.Connect();
    const CommandResult result = session.Workflows().OnSetTime();
    if (!result.Done())
        Fail(result, CommandWorkflows::kTimeFailed);
    *context.out << result.message << '\n';
    return kExitOk;
}

int CmdStop(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    ExpectNoMoreArgs(args);
    MeterSession session(context, options);
    session.Connect();
    const CommandResult result = session.Workflows().OnStopRecording();
    if (!result.Done())
        Fail(result, CommandWorkflows::kStopFailed);
    *context.out << "Recording stopped.\n";
    return kExitOk;
}

namespace {

// Where a download into the archive without -o keeps its record file:
// $XDG_DATA_HOME/Tessaro/downloads/download-YYYYMMDD-HHMMSS.TRec (~/.local/share without it).
std::filesystem::path ScheduledDownloadPath() {
    const std::optional<std::filesystem::path> data = UserDataFolder();
    if (!data)
        throw CommandFailed{"download --archive without -o needs HOME or XDG_DATA_HOME"};
    const std::filesystem::path folder = *data / "Tessaro" / "downloads";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::tm local{};
    const std::time_t now = std::time(nullptr);
    LocalTime(now, local);
    char name[64];
    std::strftime(name, sizeof name, "download-%Y%m%d-%H%M%S.TRec", &local);
    return folder / name;
}

}  // namespace

int CmdDownload(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    std::optional<std::string> output;
    bool force = false;
    bool toArchive = false;
    bool restart = false;
    while (!args.Done()) {
        if (auto o = args.Option("-o")) {
            output = *o;
        } else if (auto o2 = args.Option("--output")) {
            output = *o2;
        } else if (args.Flag("--force")) {
            force = true;
        } else if (args.Flag("--archive")) {
            toArchive = true;
        } else if (args.Flag("--restart")) {
            restart = true;
        } else {
            throw UsageError{"download: unexpected argument '" + args.Peek() + "'"};
        }
    }
    if ((!output || output->empty()) && !toArchive)
        throw UsageError{"download needs -o FILE (or --archive)"};
    // A scheduled download into the archive keeps a record file too, so a download whose
    // archive cannot be reached is never lost.
    const std::filesystem::path path =
        output && !output->empty() ? PathOfName(*output) : ScheduledDownloadPath();
    // Check before the meter is touched: a refused download must not stop a recording.
    CheckDownloadTarget(path, force);
    // A URL that cannot be read is a usage error before the meter is touched as well.
    if (toArchive)
        (void)CliArchiveUrl(context, options);

    MeterSession session(context, options);
    session.Connect();
    CommandWorkflows& workflows = session.Workflows();
    const CommandResult asked = workflows.OnDownload();
    if (!asked.Done())
        Fail(asked, CommandWorkflows::kDownloadFailed);
    Download download = workflows.OnRecvTestData();
    if (!download.result.Done())
        Fail(download.result, CommandWorkflows::kDownloadError);
    if (!WriteRecordFile(download.deviceType, download.fileBytes, path))
        throw CommandFailed{"File:" + NameOfPath(path) + "\nCan not be saved!"};
    // Kept: new parameters no longer ask about these samples (a failure only means they will).
    if (const auto recording = CommandWorkflows::RecordingOf(download))
        (void)workflows.RecordingKept(*recording);
    // The file holds what its header counts once written.
    const std::size_t saved =
        LoadLE16(&download.fileBytes[RecordHeader::kParam + MeterParam::kTestRecords]);
    *context.out << "Downloaded " << saved << " samples to " << path.string() << '\n';
    int code = kExitOk;
    if (toArchive) {
        // The bytes just written, as the record file holds them.
        const std::size_t length =
            kRecordHeaderSize + saved * RecordTypeOf(download.deviceType)->sampleBytes;
        code = ArchiveDownload(context, options,
                               std::span<const std::uint8_t>(download.fileBytes).first(length));
    }
    if (restart) {
        // The recording starts again with the parameters the meter holds (they are written
        // back unchanged), so nothing is lost between two scheduled downloads. The samples just
        // downloaded are saved, so the write erases nothing unkept.
        const CommandResult read = workflows.OnReadParams();
        if (!read.Done())
            Fail(read, CommandWorkflows::kReadFailed);
        session.Ui().editedParams = session.TestCtrl().SetParam;
        const SetParamsResult written = workflows.OnSetParams();
        if (!written.Done())
            Fail(written, CommandWorkflows::kWriteFailed);
        const bool waits = session.TestCtrl().SetParam.StartMode() == 0;
        *context.out << (waits ? "Restarted: the recording waits for the meter's button.\n"
                               : "Restarted the recording.\n");
    }
    return code;
}

int CmdWatch(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    double intervalSeconds = 1;
    std::optional<long long> count;
    while (!args.Done()) {
        if (auto v = args.Option("--interval")) {
            intervalSeconds = ParseSeconds(*v, "--interval");
        } else if (auto c = args.Option("--count")) {
            count = ParseInteger(*c, "--count", 1, 1LL << 40);
        } else {
            throw UsageError{"watch: unexpected argument '" + args.Peek() + "'"};
        }
    }
    MeterSession session(context, options);
    session.Connect();
    if (context.catchInterrupts)
        context.catchInterrupts();
    auto interrupted = [&] { return context.interrupted && context.interrupted(); };
    bool header = false;
    int failures = 0;
    for (long long poll = 0; !count || poll < *count; ++poll) {
        if (interrupted())
            break;
        if (poll > 0) {
            // Sleep in short steps so Ctrl+C ends the watch at once.
            auto left = static_cast<long long>(intervalSeconds * 1000);
            while (left > 0 && !interrupted()) {
                const long long step = left < 100 ? left : 100;
                session.GetClock().SleepMs(static_cast<std::uint32_t>(step));
                left -= step;
            }
            if (interrupted())
                break;
        }
        if (!session.Protocol().QueryStatus()) {
            // The next poll opens the meter again, as the Auto Refresh poll does.
            *context.err << StatusFailure(session, "Status query failed.") << '\n';
            ++failures;
            continue;
        }
        const auto fields = StatusFields(session.TestCtrl(), session.DeviceType());
        std::vector<std::string> keys;
        std::vector<std::string> values;
        for (const auto& [key, value] : fields) {
            keys.push_back(key);
            values.push_back(value);
        }
        if (!header) {
            PrintFields(*context.out, keys);
            header = true;
        }
        PrintFields(*context.out, values);
        *context.out << std::flush;  // a watcher reads line by line
    }
    return failures > 0 && !header ? kExitFailed : kExitOk;
}

}  // namespace tessaro::cli
