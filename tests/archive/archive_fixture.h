#pragma once

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive_store.h"
#include "archive/archive_url.h"
#include "model/byte_order.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/record_file.h"
#include "support/pg_server.h"
#include "support/temp_folder.h"

namespace tessaro::test {

// A record file's bytes: `count` samples of `deviceType` starting at `start` (device time),
// one a second, from `serial`; the samples are `base` + k % 7 (dB for sound, lux for light).
inline std::vector<std::uint8_t> RecordFileBytes(std::int32_t deviceType, std::uint16_t count,
                                                 std::uint32_t start,
                                                 const std::string& serial = "SN0001",
                                                 int base = 600,
                                                 const std::u16string& name = u"Survey") {
    MeterParam param;
    param.SetSerialNumber(serial);
    param.SetTestName(name);
    param.SetStartTime(start);
    param.SetIntervalValue(1);
    param.SetIntervalUnit(0);
    param.SetTestRecords(count);
    const std::size_t b = RecordTypeOf(deviceType)->sampleBytes;
    std::vector<std::uint8_t> samples(count * b, 0);
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t v = static_cast<std::uint32_t>(base) + k % 7;
        samples[k * b] = static_cast<std::uint8_t>(v);
        samples[k * b + 1] = static_cast<std::uint8_t>(v >> 8);
        if (b == 3)
            samples[k * b + 2] = static_cast<std::uint8_t>(v >> 16);
    }
    std::vector<std::uint8_t> file = BuildRecordFile(deviceType, 1700000000, param, samples);
    const auto magic = *RecordMagic(deviceType);
    std::copy(magic.begin(), magic.end(), file.begin());
    return file;
}

enum class Engine { Sqlite, Postgres };

inline std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

// The store suite's fixture: a fresh archive of the engine the parameter names, in a folder of
// the test's own or a database of its own on the throw-away server.
class StoreTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Postgres) {
            PgServer& server = PgServer::Shared();
            if (!server.Running()) {
                if (PgRequired())
                    FAIL() << "CI=true but the PostgreSQL server did not start: " << server.Why();
                GTEST_SKIP() << "PostgreSQL tests skipped: " << server.Why();
            }
            database_ = server.NewDatabase();
            url_ = server.Url(database_);
        } else {
            url_ = "sqlite:" + (folder_.path() / "archive.sqlite").string();
        }
    }

    [[nodiscard]] archive::ArchiveUrl Url() const { return *archive::ParseArchiveUrl(url_).url; }

    std::unique_ptr<archive::ArchiveStore> Open(
        archive::OpenMode mode = archive::OpenMode::Create) const {
        return archive::OpenArchive(Url(), mode);
    }

    // Runs SQL of the test's own straight on the engine (to damage or inspect an archive).
    void RawSql(const std::string& sql) const {
        if (GetParam() == Engine::Postgres) {
            const std::string error = PgServer::Shared().Sql(database_, sql);
            ASSERT_EQ(error, "") << sql;
            return;
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Url().path.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        const std::string message = error != nullptr ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << message;
    }

    static const archive::SurveyFields& NoSurvey() {
        static const archive::SurveyFields none;
        return none;
    }

    TempFolder folder_;
    std::string database_;
    std::string url_;
};

}  // namespace tessaro::test
