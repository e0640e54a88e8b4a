// tessaro-cli monitor: polls the meter, logs the readings and raises alarms, unattended.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>

#include "archive/archive_store.h"
#include "archive/os_user.h"
#include "cli/cli_commands.h"
#include "cli/meter_session.h"
#include "cli/record_source.h"
#include "link/clock.h"
#include "link/meter_models.h"
#include "model/atomic_file.h"
#include "model/file_path.h"
#include "model/meter_param.h"
#include "model/meter_profile.h"
#include "monitor/alarm_program.h"
#include "monitor/json_text.h"
#include "monitor/live_archive_writer.h"
#include "monitor/live_outputs.h"
#include "monitor/live_recorder.h"
#include "monitor/monitor_config.h"
#include "monitor/monitor_loop.h"
#include "monitor/mqtt_publisher.h"
#include "monitor/reading_log.h"
#include "report/alarm_settings.h"
#include "report/live_reading.h"

namespace tessaro::cli {

namespace {

// The whole text must be a number: "85dB" stops strtod at 'd' and is refused. Empty text needs its
// own test, as strtod then leaves end on the terminator; isfinite turns away "inf" and "nan",
// which strtod accepts.
double ParseLevel(const std::string& text, const std::string& what) {
    // strtod does not clear errno on success, so a stale ERANGE would refuse a good number.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v) || v < -1e9 || v > 1e9)
        throw UsageError{what + " expects a number, not '" + text + "'"};
    return v;
}

}  // namespace

// "90", "90s", "15min", "2h", "7d" as milliseconds.
std::int64_t ParseDuration(const std::string& text, const std::string& what) {
    // Splits at the first character that is neither digit nor point: "1.5h" gives "1.5" and "h",
    // then 1.5 * 3600 * 1000 = 5400000 ms. A sign is neither, so "-5s" has an empty number and is
    // refused.
    std::size_t digits = 0;
    while (digits < text.size() &&
           ((text[digits] >= '0' && text[digits] <= '9') || text[digits] == '.'))
        ++digits;
    const std::string number = text.substr(0, digits);
    const std::string unit = text.substr(digits);
    double scale = 0;
    if (unit.empty() || unit == "s")
        scale = 1;
    else if (unit == "min" || unit == "m")
        scale = 60;
    else if (unit == "h")
        scale = 3600;
    else if (unit == "d")
        scale = 86400;
    errno = 0;
    char* end = nullptr;
    // With an empty number strtod is skipped and end stays null, so the check below must test
    // number.empty() before reading *end.
    const double v = number.empty() ? -1 : std::strtod(number.c_str(), &end);
    // A time under half a millisecond would round to no time at all, as "0s" does.
    if (scale == 0 || number.empty() || *end != '\0' || !std::isfinite(v) ||
        v * scale * 1000 < 0.5 || v * scale > 366.0 * 86400)
        throw UsageError{what +
                         " expects a time such as 90s, 15min, 2h or 7d (up to a year), "
                         "not '" +
                         text + "'"};
    // Needs 64 bits: the longest time let through, 366 days, is 31622400000 ms.
    return static_cast<std::int64_t>(std::llround(v * scale * 1000));
}

namespace {

// The meter of the session as the monitor's source: a status poll, and after a gap the check
// that the meter answering is still the one the monitor started with (same serial number).
class SessionSource final : public ReadingSource {
public:
    SessionSource(MeterSession& session, std::string serial)
        : session_(session), serial_(std::move(serial)) {}

    // While lost_ is set, Regained must confirm the meter before the status is asked. Only a
    // successful query clears it, so a meter that is confirmed but then silent is checked again on
    // the next poll.
    Poll Take() override {
        Poll poll;
        MeterLink& link = session_.Link();
        if (lost_ && !Regained(poll.failure))
            return poll;
        if (!session_.Protocol().QueryStatus()) {
            lost_ = true;
            poll.failure = Why();
            return poll;
        }
        lost_ = false;
        poll.reading = ReadingOf(session_.TestCtrl().Status, link.DeviceType());
        if (!poll.reading)
            poll.failure = "the meter's model is not known";
        return poll;
    }

private:
    // The order matters: a dead transport also finds no meter, so it is named before the search,
    // and silence is blamed only when nothing else explains it.
    std::string Why() {
        if (session_.Protocol().RefusedBusy())
            return "the meter is busy with another program";
        if (auto fault = session_.TransportFault())
            return *fault;
        if (session_.Link().FindChosenMeter() < 0)
            return "the meter is not attached";
        return "the meter does not answer";
    }

    // After a gap: the chosen meter where it was, or re-plugged under another path; never a
    // different meter.
    bool Regained(std::string& failure) {
        MeterLink& link = session_.Link();
        if (link.FindChosenMeter() >= 0) {
            // A meter in the right place may still be another one, so its parameters are read
            // again for the serial number.
            MeterParam block;
            if (!session_.Protocol().ReadParams(MeterProtocol::kReadSetParam, block)) {
                failure = Why();
                return false;
            }
            if (block.SerialNumber() != serial_) {
                // lost_ stays set as well, so no reading of the other meter is taken.
                link.CloseDevice();
                failure = "another meter (serial number " + block.SerialNumber() +
                          ") answers in place of " + serial_;
                return false;
            }
            return true;
        }
        link.DiscoverDevices();
        // The loop runs over a copy, so a change to the link's list during ConfirmReturnAt cannot
        // invalidate it.
        for (const std::string& path : std::vector<std::string>(link.DevicePaths())) {
            if (session_.Protocol().ConfirmReturnAt(path))
                return true;
        }
        failure = Why();
        return false;
    }

    MeterSession& session_;
    std::string serial_;
    bool lost_ = false;
};

// Spreads what the loop reports over the outputs: alarm lines to context.out, messages to
// context.err, and the optional log, MQTT, program and recording. CmdMonitor fills the pointers
// before the loop runs; a null one means that output is off.
class CliMonitorOutput final : public MonitorOutput {
public:
    CliMonitorOutput(CliContext& context, std::string serial)
        : context_(context), serial_(std::move(serial)) {}

    std::unique_ptr<ReadingLog> log;
    std::unique_ptr<MqttPublisher> mqtt;
    std::unique_ptr<AlarmProgram> program;
    std::unique_ptr<LiveArchiveWriter> archiveWriter;
    // Built on *archiveWriter and declared after it, so it is destroyed first.
    std::unique_ptr<LiveRecorder> recorder;
    // Not owned. Null until CmdMonitor has built the loop, which needs this object first; elapsed
    // time is 0 until then.
    const MonitorLoop* loop = nullptr;
    // Once set it stays set, and the run ends with kExitFailed.
    bool writeFailed = false;

    // decimals_ is kept for OnAlarm, which prints value and limit as precisely as the last
    // reading: no decimals for Lux, one otherwise. Only a reading that is written ends a run of
    // log failures.
    void OnReading(std::time_t time, const LiveReading& reading) override {
        if (recorder)
            recorder->Reading(time, loop != nullptr ? loop->ElapsedMs() : 0, reading.value);
        unit_ = reading.unit;
        decimals_ = reading.unit == "Lux" ? 0 : 1;
        if (log) {
            std::string error;
            if (!log->Reading(time, reading.value, decimals_, reading.unit, error))
                Failed(error);
            else
                logFailing_ = false;
        }
        if (mqtt)
            mqtt->PublishReading(time, reading.value);
    }

    void OnAlarm(std::time_t time, const AlarmEvent& event, const LiveReading& reading) override {
        if (!header_) {
            PrintFields(*context_.out, {"Time", "Alarm", "Side", "Reading", "Limit", "Unit"});
            header_ = true;
        }
        const std::string when = Time(time);
        const std::string value = JsonNumber(event.value, decimals_);
        const std::string limit = JsonNumber(event.limit, decimals_);
        PrintFields(*context_.out,
                    {when, std::string(AlarmWhatText(event.what)),
                     std::string(AlarmSideText(event.side)), value, limit, reading.unit});
        *context_.out << std::flush;
        if (log) {
            std::string error;
            if (!log->Event(time,
                            "Alarm " + std::string(AlarmSideText(event.side)) + " " +
                                std::string(AlarmWhatText(event.what)),
                            error))
                Failed(error);
        }
        if (mqtt)
            mqtt->PublishAlarm(event, time);
        if (recorder)
            recorder->Mark(time, AlarmEventText(event, reading.unit));
        // Runs last, once the alarm is printed, logged, published and marked. Its failure is
        // reported but leaves the exit code alone.
        if (program) {
            std::string error;
            if (!program->Run(AlarmProgramArguments(event, time, reading.unit, serial_), error))
                *context_.err << error << '\n';
        }
    }

    void OnEvent(std::time_t time, const std::string& text) override {
        *context_.err << Time(time) << ' ' << text << '\n';
        if (log) {
            std::string error;
            if (!log->Event(time, text, error))
                Failed(error);
        }
    }

    void OnGap(std::time_t time, const std::string& why) override {
        if (recorder)
            recorder->Gap(time, why);
    }

    // The recorder goes first, so messages its step leaves in the writer are printed in the same
    // call. The time is unused, which lets CmdMonitor pass 0 when it prints what is left after the
    // loop.
    void AfterPoll(std::time_t /*time*/) override {
        if (recorder)
            recorder->AfterPoll(loop != nullptr ? loop->ElapsedMs() : 0);
        if (archiveWriter) {
            for (const std::string& message : archiveWriter->TakeMessages())
                *context_.err << message << '\n';
        }
        if (mqtt) {
            for (const std::string& message : mqtt->TakeMessages())
                *context_.err << message << '\n';
        }
    }

private:
    static std::string Time(std::time_t t) {
        std::string iso = IsoLocalTime(t);
        // Keeps the 19 characters of YYYY-MM-DDTHH:MM:SS, drops what follows and puts a space at
        // index 10. Shorter text stays as it is.
        if (iso.size() >= 19) {
            iso.resize(19);
            iso[10] = ' ';
        }
        return iso;
    }

    void Failed(const std::string& error) {
        writeFailed = true;
        // Said once per run of failures, not once a second.
        if (!logFailing_)
            *context_.err << error << '\n';
        logFailing_ = true;
    }

    CliContext& context_;
    std::string serial_;
    std::string unit_;
    int decimals_ = 1;
    bool header_ = false;
    bool logFailing_ = false;
};

}  // namespace

namespace {

// The options a configuration file holds, as the command line would give them. A FIFO, a
// device or a huge file is refused before anything is read from it.
std::vector<std::string> ConfigOptions(const std::string& path) {
    // EINVAL means "not a regular file" below, so a value left by an earlier call must not
    // survive.
    errno = 0;
    std::FILE* file = OpenRegularFileForReading(PathOfName(path));
    if (file == nullptr && errno == EINVAL)
        throw CommandFailed{"The monitor configuration " + path + " is not a regular file"};
    if (file == nullptr)
        throw CommandFailed{"The monitor configuration " + path +
                            " cannot be read: " + std::strerror(errno)};
    // One byte more than allowed tells a file that is too large.
    constexpr std::size_t kLargest = 65536;
    std::string text(kLargest + 1, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    if (text.size() > kLargest)
        throw CommandFailed{"The monitor configuration " + path + " is too large"};
    const MonitorConfig config = ParseMonitorConfig(text);
    if (!config.error.empty())
        throw UsageError{path + ": " + config.error};
    std::vector<std::string> args;
    // Key high with value 80 becomes the arguments --high and 80, so file values go through the
    // same checks as typed ones.
    for (const auto& [key, value] : config.entries) {
        args.push_back("--" + key);
        args.push_back(value);
    }
    return args;
}

}  // namespace

// Gathers and checks the options, connects, opens the outputs, polls, then flushes and picks the
// exit code. Option errors are thrown before MeterSession is built, so a wrong command never
// reaches the meter.
int CmdMonitor(CliContext& context, const GlobalOptions& options, ArgReader& given) {
    // The configuration file's options come first, so the command line's win.
    std::vector<std::string> all;
    std::vector<std::string> rest;
    while (!given.Done()) {
        // Later options overwrite earlier ones: 80 in the file and a typed --high 85 give --high
        // 80 --high 85, and 85 stays, wherever --config stood. A --config inside a file is
        // refused, as the second pass does not know it.
        if (auto c = given.Option("--config")) {
            const std::vector<std::string> fromFile = ConfigOptions(*c);
            all.insert(all.end(), fromFile.begin(), fromFile.end());
        } else {
            rest.push_back(given.Next());
        }
    }
    all.insert(all.end(), rest.begin(), rest.end());
    ArgReader args(all);
    MonitorSettings settings;
    settings.limits.holdSeconds = 10;
    std::string csv;
    std::string exec;
    std::string mqttText;
    // Optional, so an empty --archive is still parsed, while an empty --csv, --exec or --mqtt
    // leaves that output off.
    std::optional<std::string> archiveText;
    while (!args.Done()) {
        if (auto v = args.Option("--interval")) {
            settings.intervalSeconds = ParseSeconds(*v, "--interval");
            if (settings.intervalSeconds < 0.1)
                throw UsageError{"--interval expects at least 0.1 seconds"};
        } else if (auto h = args.Option("--high")) {
            settings.limits.high = ParseLevel(*h, "--high");
        } else if (auto l = args.Option("--low")) {
            settings.limits.low = ParseLevel(*l, "--low");
        } else if (auto hold = args.Option("--hold")) {
            settings.limits.holdSeconds = ParseSeconds(*hold, "--hold");
        } else if (auto c = args.Option("--csv")) {
            csv = *c;
        } else if (auto e = args.Option("--exec")) {
            exec = *e;
        } else if (auto m = args.Option("--mqtt")) {
            mqttText = *m;
        } else if (auto a = args.Option("--archive")) {
            archiveText = *a;
        } else if (auto d = args.Option("--duration")) {
            settings.durationMs = ParseDuration(*d, "--duration");
        } else {
            throw UsageError{"monitor: unexpected argument '" + args.Peek() + "'"};
        }
    }
    // The same rule as the window's Alarm Settings.
    if (const std::string problem = AlarmSettingsProblem(
            {settings.limits.high, settings.limits.low, settings.limits.holdSeconds});
        !problem.empty())
        throw UsageError{"monitor: " + problem};
    std::optional<archive::ArchiveUrl> archiveUrl;
    if (archiveText) {
        archive::ArchiveUrlParse parsed = archive::ParseArchiveUrl(*archiveText);
        if (!parsed.url)
            throw UsageError{"--archive: " + parsed.error};
        archiveUrl = std::move(parsed.url);
        if (const std::string problem = LiveRecorder::IntervalProblem(settings.intervalSeconds);
            !problem.empty())
            throw UsageError{"--interval with --archive: " + problem};
    }
    std::optional<MqttUrl> mqttUrl;
    if (!mqttText.empty()) {
        MqttUrlResult parsed = ParseMqttUrl(mqttText);
        if (!parsed.url)
            throw UsageError{"--mqtt: " + parsed.error};
        mqttUrl = std::move(parsed.url);
    }

    MeterSession session(context, options);
    session.Connect();
    MeterParam set1;
    if (!session.Protocol().ReadParams(MeterProtocol::kReadSetParam, set1))
        throw CommandFailed{CommandWorkflows::kStatusFailed};
    // The identity for the whole run: SessionSource compares it after a gap, and the alarm
    // program, the spool name and MQTT carry it.
    const std::string serial = set1.SerialNumber();
    session.Link().RememberSerial(serial);

    CliMonitorOutput output(context, serial);
    if (!csv.empty()) {
        output.log = std::make_unique<ReadingLog>();
        std::string error;
        if (!output.log->Open(csv, error))
            throw CommandFailed{error};
    }
    if (!exec.empty())
        output.program = std::make_unique<AlarmProgram>(exec);
    if (archiveUrl) {
        // The opener owns a copy of the URL, so it can be called after this block has ended.
        const archive::ArchiveUrl url = *archiveUrl;
        output.archiveWriter = std::make_unique<LiveArchiveWriter>(
            [url] { return archive::OpenArchive(url, archive::OpenMode::Create); },
            DefaultLiveSpoolFolder(), LiveSpoolName("monitor", serial));
        LiveRecorder::Settings live;
        live.deviceType = session.DeviceType();
        live.param = set1;
        live.intervalSeconds = static_cast<std::uint32_t>(settings.intervalSeconds);
        live.who = archive::CurrentUserName();
        output.recorder = std::make_unique<LiveRecorder>(*output.archiveWriter, live);
    }
    if (mqttUrl) {
        MqttPublisher::Identity identity;
        identity.serial = serial;
        identity.model = ProductNameToUtf8(session.Link().DeviceName());
        const bool sound = Measures(session.DeviceType(), MeterQuantity::SoundLevel);
        // Only the low four bits of LuxUnit count: 0x11 gives 1 and FC, 0x10 gives 0 and Lux.
        identity.unit = sound ? "dB" : (set1.LuxUnit() & 0x0F) == 1 ? "FC" : "Lux";
        // Bit 0 of NoiseLevel decides: 3 gives C, 2 gives A.
        identity.weighting = sound ? ((set1.NoiseLevel() & 1) != 0 ? "C" : "A") : "";
        const char* password = std::getenv("TESSARO_MQTT_PASSWORD");
        std::string error;
        output.mqtt = MqttPublisher::Start(*mqttUrl, identity, password ? password : "", error);
        // Not fatal, unlike a CSV file that cannot be opened: output.mqtt stays null and its uses
        // are skipped.
        if (!output.mqtt)
            *context.err << error << "; monitoring goes on without MQTT\n";
    }

    // Lets an interrupt end the loop through the callback below, so the recording is still closed
    // and the log synced.
    if (context.catchInterrupts)
        context.catchInterrupts();
    SessionSource source(session, serial);
    MonitorLoop loop(session.GetClock(), source, output, settings);
    // Must precede Run, or the recorder would be given 0 as the elapsed time.
    output.loop = &loop;
    loop.Run([&] { return context.interrupted && context.interrupted(); });
    output.AfterPoll(0);
    if (output.recorder) {
        // Close comes first, so entries it still hands to the writer are in the retry and in the
        // count. What waits after that fails the run, though the spool keeps it.
        output.recorder->Close();
        output.archiveWriter->Retry();
        output.AfterPoll(0);
        if (const std::size_t waiting = output.archiveWriter->Waiting(); waiting > 0) {
            *context.err << "Archive: " << waiting << " entries of the live recording wait in "
                         << output.archiveWriter->SpoolPath().string()
                         << "; the next monitor run sends them\n";
            output.writeFailed = true;
        }
    }
    if (output.log) {
        std::string error;
        if (!output.log->Sync(error)) {
            *context.err << error << '\n';
            return kExitFailed;
        }
    }
    if (output.writeFailed)
        return kExitFailed;
    // Needs one reading, or no poll at all, as when interrupted before the first: 5 polls without
    // a reading fail. Alarms do not change the code.
    return loop.Readings() > 0 || loop.Polls() == 0 ? kExitOk : kExitFailed;
}

}  // namespace tessaro::cli
