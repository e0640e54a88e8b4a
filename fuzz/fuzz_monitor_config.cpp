// The monitor's configuration file: parsed on its own, and read by `tessaro-cli monitor
// --config FILE` as a service would start it (the file in memory, the meter missing, so the
// command ends after its options). A file is taken whole or refused naming a line; what is
// taken reads back the same when written out again; the command either refuses the options
// (exit 2, with a message) or goes on to look for the meter (exit 1), never further.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_app.h"
#include "cli/cli_commands.h"
#include "fuzz_input.h"
#include "link/clock.h"
#include "link/hid_library.h"
#include "monitor/monitor_config.h"

using namespace tessaro;

namespace {

int ScratchFd() {
    static const int fd = ::memfd_create("tessaro-fuzz-monitor", MFD_CLOEXEC);
    return fd;
}

void WriteScratch(std::string_view text) {
    const int fd = ScratchFd();
    CHECK(fd >= 0 && ::ftruncate(fd, 0) == 0);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n =
            ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        CHECK(n > 0);
        done += static_cast<std::size_t>(n);
    }
}

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

void CheckParsed(std::string_view text) {
    const MonitorConfig config = ParseMonitorConfig(text);
    if (!config.error.empty()) {
        CHECK(config.entries.empty());
        CHECK(config.error.starts_with("line "));
        return;
    }
    std::string again;
    for (const auto& [key, value] : config.entries) {
        CHECK(IsMonitorConfigKey(key));
        CHECK(!value.empty() && value.size() <= 4096);
        CHECK(!Blank(value.front()) && !Blank(value.back()) && value.back() != '\r');
        for (const char c : value) {
            const auto u = static_cast<unsigned char>(c);
            CHECK((u >= 0x20 || c == '\t') && u != 0x7F);
        }
        // The value is taken as it stands: the line holds it whole.
        CHECK(text.find(value) != std::string_view::npos);
        again += key + " = " + value + "\n";
        // Durations as the command reads them: within a year, never zero.
        if (key == "duration") {
            try {
                const std::int64_t ms = cli::ParseDuration(value, "--duration");
                CHECK(ms > 0 && ms <= 366LL * 86400 * 1000);
            } catch (const cli::UsageError& e) {
                CHECK(!e.message.empty());
            }
        }
    }
    const MonitorConfig reread = ParseMonitorConfig(again);
    CHECK(reread.error.empty() && reread.entries == config.entries);
}

void CheckCommand(std::string_view text) {
    WriteScratch(text);
    const std::string path = "/proc/self/fd/" + std::to_string(ScratchFd());
    std::ostringstream out;
    std::ostringstream err;
    ManualClock clock;
    cli::CliContext context;
    context.out = &out;
    context.err = &err;
    context.clock = &clock;
    context.makeLibrary = [](const cli::GlobalOptions&, std::string& error) {
        error = "no meter here";
        return std::unique_ptr<HidLibrary>();
    };
    const int code = cli::RunCli({"tessaro-cli", "monitor", "--config", path}, context);
    CHECK(code == cli::kExitUsage || code == cli::kExitFailed);
    CHECK(!err.str().empty());
    CHECK(out.str().empty());
    if (!ParseMonitorConfig(text).error.empty())
        CHECK(code == cli::kExitUsage);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckParsed(text);
    CheckCommand(text);
    return 0;
}
