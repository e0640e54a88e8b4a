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
#include "model/file_path.h"
#include "model/meter_param.h"
#include "model/record_file.h"
#include "support/archive_files.h"
#include "support/file_bytes.h"
#include "support/pg_server.h"
#include "support/temp_folder.h"

namespace tessaro::test {

enum class Engine { Sqlite, Postgres };

// The engines the store tests run on: SQLite everywhere, PostgreSQL where a server can be had.
inline std::vector<Engine> ArchiveEngines() {
    if (PgServer::kAvailable)
        return {Engine::Sqlite, Engine::Postgres};
    return {Engine::Sqlite};
}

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
        // SQLite takes UTF-8 names on every system.
        ASSERT_EQ(sqlite3_open(NameOfPath(Url().path).c_str(), &db), SQLITE_OK);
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
