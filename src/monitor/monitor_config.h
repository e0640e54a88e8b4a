#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaro {

// The monitor's configuration file, for a service that runs it unattended: one `key = value`
// a line, `#` starting a comment line, blank lines ignored. The keys are the long options of
// `tessaro-cli monitor` without their dashes (interval, csv, high, low, hold, exec, mqtt,
// duration, archive). Values are taken as they stand after the '=' (surrounding blanks cut);
// nothing in them is expanded or run.
struct MonitorConfig {
    std::vector<std::pair<std::string, std::string>> entries;  // in file order
    std::string error;                                         // "line N: ..." when refused
};

[[nodiscard]] MonitorConfig ParseMonitorConfig(std::string_view text);

// The keys the file may hold.
[[nodiscard]] bool IsMonitorConfigKey(std::string_view key);

}  // namespace tessaro
