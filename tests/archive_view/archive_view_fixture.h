#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_store.h"
#include "archive_view/archive_access.h"
#include "model/device_time.h"
#include "model/device_type.h"
#include "support/archive_files.h"
#include "support/temp_folder.h"

namespace tessaro::test {

// An SQLite archive in a folder of the test's own, with the queue folder beside it, reached the
// way the windows reach it.
class ArchiveViewTest : public ::testing::Test {
protected:
    [[nodiscard]] std::filesystem::path ArchivePath() const {
        return folder_.path() / "archive.sqlite";
    }
    [[nodiscard]] std::string Url() const { return "sqlite:" + ArchivePath().string(); }
    [[nodiscard]] std::filesystem::path QueueFolder() const { return folder_.path() / "queue"; }

    // Adds a recording through the store itself and returns its id.
    std::int64_t AddRecording(std::uint32_t start, const std::string& serial = "SN0001",
                              const archive::SurveyFields& survey = {}, int base = 600,
                              std::uint16_t count = 30,
                              std::int32_t deviceType = kDeviceTypeSound) {
        const auto store =
            archive::OpenArchive(*archive::ParseArchiveUrl(Url()).url, archive::OpenMode::Create);
        return store->Add(RecordFileBytes(deviceType, count, start, serial, base), survey, "test")
            .id;
    }

    // Device time of a day at noon.
    static std::uint32_t Day(int year, int month, int day) {
        return static_cast<std::uint32_t>(CivilSeconds(CivilTime{year, month, day, 12, 0, 0}));
    }

    TempFolder folder_;
    ArchiveAccess access_{Url(), QueueFolder(), "tester"};
};

}  // namespace tessaro::test
