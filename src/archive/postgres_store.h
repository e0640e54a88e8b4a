/*
 * Declares the archive store that works on a PostgreSQL database. Each public method is one
 * complete operation over the shared connection, and the private helpers keep the schema version
 * and the audit trail for them. A store holds one connection and at most one open transaction, so
 * calls on it must not overlap.
 */
#pragma once

#include <memory>
#include <string>

#include "archive/archive_store.h"

namespace tessaro::archive {

// A forward declaration is enough for the unique_ptr below, and keeps libpq's types out of the
// files that include this one.
class PgConnection;

// The archive in a team's PostgreSQL database, one connection per store. The samples of a
// recording travel in one COPY, not one statement per sample.
class PostgresStore final : public ArchiveStore {
public:
    PostgresStore(const std::string& conninfo, OpenMode mode);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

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
    int ReadVersion();
    void CreateSchema(const std::string& action);
    // Throws Missing when there is still no archive; called before opening a transaction.
    void RequireSchema();
    void WriteAudit(const std::string& who, const char* action, std::int64_t id,
                    const std::string& detail, const std::string& context);

    std::unique_ptr<PgConnection> connection_;
    // The schema version as last learned, 0 while no archive is known. Statements are chosen by
    // it, so a value above the real one would name columns that do not exist.
    int version_ = 0;
};

}  // namespace tessaro::archive
