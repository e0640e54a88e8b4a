// The live recordings of the SQLite archive: started empty, then one batch of sample rows and
// marks per commit, each batch numbered so that one sent twice is taken once.

#include <sqlite3.h>

#include <ctime>

#include "archive/archive_schema.h"
#include "archive/live_recording.h"
#include "archive/search_key.h"
#include "archive/sqlite_statement.h"
#include "archive/sqlite_store.h"

namespace tessaro::archive {

namespace {

// Whole seconds since the Unix epoch, the form added_at and made_at are stored in.
std::int64_t Now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// A view over the caller's bytes, not a copy, so the span's memory must stay alive until the
// statement that binds it has run.
std::string_view AsChars(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

// Starts a live recording and returns its id. The start's token makes the call repeatable: a
// caller that got no answer may send the same start again and receives the id of the row made the
// first time.
std::int64_t SqliteStore::BeginLive(const LiveStart& start) {
    const RecordingFacts facts = LiveFacts(start);
    const RecordingInfo& info = facts.info;
    const std::string action = "add to";
    // The look-up by token and the insert share this write transaction, so no other writer can
    // insert the same token between them.
    SqliteTransaction tx(db_, true, action);
    // The schema is brought up first because the statements below name the live columns.
    if (version_ < kSchemaVersion)
        CreateSchema(action);
    {
        SqliteStatement s(db_, "SELECT id FROM recordings WHERE live_token = ?1", action);
        s.BindText(1, start.token);
        if (s.Step())
            return s.Int(0);
    }
    {
        // The row starts with no samples, no batches and live_open 1, so the first batch
        // AppendLive takes is number 0 with firstSeq 0. The level stays NULL until the recording
        // is closed. Literals take no parameter number: ?10 is the interval and ?11 the weighting,
        // with the literal sample count between them.
        SqliteStatement s(
            db_,
            "INSERT INTO recordings (sha256, file_bytes, device_type, model, serial, serial_key, "
            "test_name, test_name_key, start_time, interval_seconds, sample_count, weighting, "
            "unit, level, download_time, added_at, added_by, site, site_key, position, operator, "
            "operator_key, note, note_key, weather, kind, live_token, live_batches, live_open) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 0, ?11, ?12, NULL, ?13, ?14, ?15, "
            "X'', X'', X'', X'', X'', X'', X'', X'', 'live', ?16, 0, 1)",
            action);
        // file_bytes receives only the header, since the samples become rows of their own;
        // AppendLive reads it back to work out the level at the close.
        s.BindText(1, info.sha256)
            .BindBytes(2, AsChars(start.header))
            .Bind(3, std::int64_t{info.deviceType})
            .BindText(4, info.model)
            .BindBytes(5, info.serial)
            .BindBytes(6, SearchKey(info.serial))
            .BindBytes(7, info.testName)
            .BindBytes(8, SearchKey(info.testName))
            .Bind(9, std::int64_t{info.startTime})
            .Bind(10, std::int64_t{info.intervalSeconds})
            .BindText(11, info.weighting)
            .BindText(12, info.unit)
            .Bind(13, std::int64_t{info.downloadTime})
            .Bind(14, Now())
            .BindBytes(15, start.who)
            .BindText(16, start.token);
        s.Run();
    }
    // Read before the audit entry is written, because a further insert on this connection could
    // replace the last row id.
    const std::int64_t id = sqlite3_last_insert_rowid(db_);
    WriteAudit(start.who, "add", id, info.sha256 + " live", action);
    tx.Commit();
    return id;
}

// Takes one batch in one transaction: checks that it follows what is stored, adds its samples and
// marks, then moves the counters on. A closing batch also fixes the level and writes an audit
// entry.
LiveAppendStatus SqliteStore::AppendLive(std::int64_t id, const LiveBatch& batch) {
    RequireSchema();
    const std::string action = "add to";
    SqliteTransaction tx(db_, true, action);
    // Such a schema is answered as NotFound here, before a query names the live columns.
    if (version_ < 2)
        throw ArchiveError(ArchiveFault::NotFound, "no live recording " + std::to_string(id));
    std::int64_t batches = 0;
    std::int64_t count = 0;
    {
        SqliteStatement s(db_,
                          "SELECT kind, live_batches, sample_count, live_open FROM recordings "
                          "WHERE id = ?1",
                          action);
        s.Bind(1, id);
        if (!s.Step())
            throw ArchiveError(ArchiveFault::NotFound, "no recording " + std::to_string(id));
        if (RecordingKindOf(s.Bytes(0)) != RecordingKind::Live)
            throw ArchiveError(ArchiveFault::BadRecord,
                               "recording " + std::to_string(id) + " is not a live recording");
        batches = s.Int(1);
        count = s.Int(2);
        // Tested before live_open, so that a repeated closing batch is still answered as
        // AlreadyThere. If batches 0 to 2 are stored and 2 closed the recording, sending 2 again
        // finds 2 < 3 and returns without writing.
        if (batch.number < batches)
            return LiveAppendStatus::AlreadyThere;
        if (s.Int(3) == 0)
            throw ArchiveError(ArchiveFault::BadRecord,
                               "the live recording " + std::to_string(id) + " is closed");
    }
    // Both numbers must continue the stored ones without a gap: after 3 batches with 180 samples,
    // only batch 3 with firstSeq 180 is accepted.
    if (batch.number != batches || batch.firstSeq != count) {
        throw ArchiveError(ArchiveFault::BadRecord,
                           "the live recording " + std::to_string(id) + " holds " +
                               std::to_string(batches) + " batches and " + std::to_string(count) +
                               " samples; batch " + std::to_string(batch.number) +
                               " does not follow them");
    }
    {
        SqliteStatement s(db_,
                          "INSERT INTO samples (recording_id, seq, at, value) "
                          "VALUES (?1, ?2, ?3, ?4)",
                          action);
        // seq runs on from the stored count, so it numbers the samples from 0 across all batches.
        std::int64_t seq = count;
        for (const auto& [at, value] : batch.samples) {
            s.Bind(1, id).Bind(2, seq++).Bind(3, at).Bind(4, std::optional<double>(value));
            s.Run();
            s.Reset();
        }
    }
    {
        SqliteStatement s(db_,
                          "INSERT INTO marks (recording_id, from_time, to_time, kind, note, "
                          "made_by, made_at) VALUES (?1, ?2, ?3, 'event', ?4, ?5, ?6)",
                          action);
        for (const LiveMark& mark : batch.marks) {
            s.Bind(1, id)
                .Bind(2, mark.fromTime)
                .Bind(3, mark.toTime)
                .BindBytes(4, mark.note)
                .BindBytes(5, batch.who)
                .Bind(6, Now());
            s.Run();
            s.Reset();
        }
    }
    const auto total = count + static_cast<std::int64_t>(batch.samples.size());
    // Without a close this stays empty and the update below writes NULL.
    std::optional<double> level;
    if (batch.close) {
        std::vector<std::uint8_t> header;
        {
            SqliteStatement s(db_, "SELECT file_bytes FROM recordings WHERE id = ?1", action);
            s.Bind(1, id);
            if (s.Step())
                header = s.ByteVector(0);
        }
        std::vector<double> values;
        values.reserve(static_cast<std::size_t>(total));
        // Runs on the same connection after the inserts, so it sees this batch's samples too; the
        // order by seq puts the values back in recorded order.
        SqliteStatement s(db_, "SELECT value FROM samples WHERE recording_id = ?1 ORDER BY seq",
                          action);
        s.Bind(1, id);
        while (s.Step())
            values.push_back(s.Real(0));
        level = RecordingLevel(LiveRecord(header, values));
    }
    {
        // live_batches and sample_count are what the next call compares its batch with, so they
        // must change in the same transaction as the rows they count.
        SqliteStatement s(db_,
                          "UPDATE recordings SET sample_count = ?1, live_batches = ?2, "
                          "live_open = ?3, level = ?4 WHERE id = ?5",
                          action);
        s.Bind(1, total)
            .Bind(2, batches + 1)
            .Bind(3, std::int64_t{batch.close ? 0 : 1})
            .Bind(4, level)
            .Bind(5, id);
        s.Run();
    }
    // Of the appends only the closing one is audited, which keeps the trail from growing with
    // every batch.
    if (batch.close)
        WriteAudit(batch.who, "close", id, std::to_string(total) + " samples", action);
    tx.Commit();
    return LiveAppendStatus::Added;
}

}  // namespace tessaro::archive
