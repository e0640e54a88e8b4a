#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "model/atomic_file.h"

#include "../support/record_builder.h"
#include "../support/temp_folder.h"
#include "../support/wall_clock.h"
#include "model/device_time.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/record_data.h"
#include "report/list_table.h"

namespace tessaro::test {

// The instant of a local wall-clock time in the current zone.
inline std::int64_t Local(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    if (std::FILE* f = OpenFile(path, "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<std::uint8_t>(c));
        std::fclose(f);
    }
    return bytes;
}

// UTF-16 little-endian bytes of a text, for comparing an export byte for byte.
inline std::vector<std::uint8_t> Utf16LeBytes(std::u16string_view text, bool withMark) {
    std::vector<std::uint8_t> bytes;
    if (withMark)
        bytes = {0xFF, 0xFE};
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

// A sound meter's recording parameters with the alarm limits in tenths of a dB, A (0) or C (1)
// weighted.
inline MeterParam SoundAlarms(std::uint16_t lowTenths, std::uint16_t highTenths,
                              std::uint8_t weighting = 0) {
    MeterParam param;
    param.SetNoiseLevel(weighting);
    param.SetNoiseAlarmLow(lowTenths);
    param.SetNoiseAlarmHigh(highTenths);
    return param;
}

// A light meter's recording parameters with the alarm limits in lux, shown in lux or
// foot-candles.
inline MeterParam LightAlarms(std::uint32_t lowLux, std::uint32_t highLux,
                              bool footCandles = false) {
    MeterParam param;
    param.SetLuxUnit(footCandles ? 1 : 0);
    param.SetLuxAlarmLow(lowLux);
    param.SetLuxAlarmHigh(highLux);
    return param;
}

// A list table of `columns` and `rows`, as the report layer fills one.
inline ListTable Table(std::vector<std::u16string> columns,
                       std::vector<std::vector<std::u16string>> rows) {
    ListTable table;
    table.columns = std::move(columns);
    for (auto& row : rows)
        table.AddRow(std::move(row));
    return table;
}

}  // namespace tessaro::test
