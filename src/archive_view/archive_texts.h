#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QString>

namespace tessaro {

namespace archive {
struct RecordingInfo;
}

// How the Archive view writes a recording's facts: the same forms as `tessaro-cli archive list`.

// "YYYY-MM-DD HH:MM:SS" of a device time, read as the meter counts it (no zone).
[[nodiscard]] QString ArchiveStartText(std::uint32_t deviceTime);
// "YYYY-MM-DD HH:MM:SS" of a UTC instant in local time ("" when it has none).
[[nodiscard]] QString ArchiveAddedText(std::int64_t utc);
// "H:MM:SS" of the recording's samples times its interval.
[[nodiscard]] QString ArchiveDurationText(const archive::RecordingInfo& info);
// The level with one decimal and what it is: "LAeq 62.1 dB", "LCeq 70.0 dB", "Mean 412.0 Lux";
// "" without a level.
[[nodiscard]] QString ArchiveLevelText(const archive::RecordingInfo& info);
// A stored text (any bytes) on one line of a table: UTF-8 decoded, each byte that is not text
// shown as U+FFFD, line breaks, tabs and other control characters as spaces.
[[nodiscard]] QString ArchiveCellText(const std::string& bytes);
// "62.1" of a calibration value, "" for none.
[[nodiscard]] QString CalibrationText(std::optional<double> value);

}  // namespace tessaro
