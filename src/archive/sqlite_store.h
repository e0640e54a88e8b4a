#pragma once

#include <filesystem>

#include "archive/archive_store.h"

struct sqlite3;

namespace tessaro::archive {

// The archive in one SQLite file: WAL mode, so readers never wait for a writer; writers take
// the lock at the start of their transaction and wait up to the busy timeout for it.
class SqliteStore final : public ArchiveStore {
public:
    SqliteStore(const std::filesystem::path& path, OpenMode mode, int busyTimeoutMs);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int Init() override;
    AddResult Add(std::span<const std::uint8_t> fileBytes, const SurveyFields& survey,
                  const std::string& who) override;
    std::vector<RecordingInfo> List(const ArchiveFilter& filter) override;
    std::optional<ArchivedRecording> Get(std::int64_t id) override;
    std::optional<std::int64_t> FindBySha256(const std::string& sha) override;
    bool Edit(std::int64_t id, const SurveyEdit& edit, const std::string& who) override;
    bool Remove(std::int64_t id, const std::string& who) override;
    std::int64_t AddMark(const Mark& mark, const std::string& who) override;
    bool EditMark(std::int64_t markId, const std::string& note, const std::string& who) override;
    bool RemoveMark(std::int64_t markId, const std::string& who) override;
    std::vector<VerifyProblem> Verify() override;
    std::vector<AuditEntry> Audit(std::optional<std::int64_t> id) override;
    std::vector<std::pair<std::int64_t, double>> Samples(std::int64_t id) override;
    // Live recordings (sqlite_store_live.cpp / postgres_store_live.cpp).
    std::int64_t BeginLive(const LiveStart& start) override;
    LiveAppendStatus AppendLive(std::int64_t id, const LiveBatch& batch) override;

private:
    // The version in archive_meta; 0 for a file without tables. Refuses foreign files.
    int ReadVersion();
    // Creates or migrates the schema inside the caller's transaction.
    void CreateSchema(const std::string& action);
    void RequireSchema();
    void WriteAudit(const std::string& who, const char* action, std::int64_t id,
                    const std::string& detail, const std::string& context);

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    int version_ = 0;
};

}  // namespace tessaro::archive
