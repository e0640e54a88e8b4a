#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <unistd.h>

#include "../support/record_builder.h"
#include "../support/temp_folder.h"
#include "../support/wall_clock.h"
#include "model/device_time.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/record_data.h"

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
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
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

}  // namespace tessaro::test
