// The live recordings of the PostgreSQL archive: started empty, then one batch of sample rows
// (one COPY) and marks per commit, each batch numbered so that one sent twice is taken once.

#include <charconv>
#include <ctime>

#include "archive/archive_schema.h"
#include "archive/live_recording.h"
#include "archive/pg_connection.h"
#include "archive/postgres_store.h"
#include "archive/search_key.h"

namespace tessaro::archive {

namespace {

std::int64_t Now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::string_view AsChars(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

// Stores a recording that has a header but no samples yet: zero samples, zero batches, no level,
// marked open. The token identifies the start, so a caller that got no reply can send it again and
// receives the same id.
std::int64_t PostgresStore::BeginLive(const LiveStart& start) {
    const RecordingFacts facts = LiveFacts(start);
    const RecordingInfo& info = facts.info;
    const std::string action = "add to";
    PgTransaction tx(*connection_, action);
    if (version_ < kSchemaVersion)
        CreateSchema(action);
    // A start sent twice at the same moment: the second waits for the first one's commit and
    // then finds its row by the token.
    const PgResult inserted = connection_->Exec(
        "INSERT INTO recordings (sha256, file_bytes, device_type, model, serial, serial_key, "
        "test_name, test_name_key, start_time, interval_seconds, sample_count, weighting, unit, "
        "level, download_time, added_at, added_by, site, site_key, position, operator, "
        "operator_key, note, note_key, weather, kind, live_token, live_batches, live_open) "
        "VALUES ($1::text, $2::bytea, $3::bigint, $4::text, $5::bytea, $6::bytea, $7::bytea, "
        "$8::bytea, $9::bigint, $10::bigint, 0, $11::text, $12::text, NULL, $13::bigint, "
        "$14::bigint, $15::bytea, '', '', '', '', '', '', '', '', 'live', $16::text, 0, 1) "
        "ON CONFLICT (live_token) DO NOTHING RETURNING id",
        PgParams()
            .AddText(info.sha256)
            .AddBytes(AsChars(start.header))
            .Add(std::int64_t{info.deviceType})
            .AddText(info.model)
            .AddBytes(info.serial)
            .AddBytes(SearchKey(info.serial))
            .AddBytes(info.testName)
            .AddBytes(SearchKey(info.testName))
            .Add(std::int64_t{info.startTime})
            .Add(std::int64_t{info.intervalSeconds})
            .AddText(info.weighting)
            .AddText(info.unit)
            .Add(std::int64_t{info.downloadTime})
            .Add(Now())
            .AddBytes(start.who)
            .AddText(start.token),
        action);
    // No row came back, so the token is already known. This path writes no second audit entry.
    if (inserted.Rows() == 0) {
        const PgResult found =
            connection_->Exec("SELECT id FROM recordings WHERE live_token = $1::text",
                              PgParams().AddText(start.token), action);
        if (found.Rows() == 0)
            throw ArchiveError(ArchiveFault::Failed, "the live recording could not be started");
        return found.Int8(0, 0);
    }
    const std::int64_t id = inserted.Int8(0, 0);
    WriteAudit(start.who, "add", id, info.sha256 + " live", action);
    tx.Commit();
    return id;
}

// Takes the next batch of a live recording: samples, marks, new counts and, with the last one, the
// level, all in one commit. A batch that fails part way leaves nothing behind and can be sent
// again under the same number.
LiveAppendStatus PostgresStore::AppendLive(std::int64_t id, const LiveBatch& batch) {
    RequireSchema();
    const std::string action = "add to";
    // Schema 1 has no live columns, so it can hold no live recording, and the SELECT below would
    // fail on the missing names.
    if (version_ < 2)
        throw ArchiveError(ArchiveFault::NotFound, "no live recording " + std::to_string(id));
    PgTransaction tx(*connection_, action);
    // The lock makes batches for one recording take turns. If the same batch arrives over two
    // connections, the second waits, then reads the raised live_batches and is answered with
    // AlreadyThere.
    const PgResult r = connection_->Exec(
        "SELECT kind, live_batches, sample_count, live_open FROM recordings WHERE id = $1::bigint "
        "FOR UPDATE",
        PgParams().Add(id), action);
    if (r.Rows() == 0)
        throw ArchiveError(ArchiveFault::NotFound, "no recording " + std::to_string(id));
    if (RecordingKindOf(r.Bytes(0, 0)) != RecordingKind::Live)
        throw ArchiveError(ArchiveFault::BadRecord,
                           "recording " + std::to_string(id) + " is not a live recording");
    const std::int64_t batches = r.Int8(0, 1);
    const std::int64_t count = r.Int8(0, 2);
    // Batches are numbered from 0, so live_batches is also the number expected next. This test has
    // to come before the one for a closed recording: when the reply to the closing batch is lost
    // and it is sent again, the answer must be AlreadyThere and not an error.
    if (batch.number < batches)
        return LiveAppendStatus::AlreadyThere;
    if (r.Int8(0, 3) == 0)
        throw ArchiveError(ArchiveFault::BadRecord,
                           "the live recording " + std::to_string(id) + " is closed");
    // Number and first position must both fit. With 3 batches and 180 samples stored, only batch 3
    // starting at 180 is taken; batch 4, or batch 3 starting at 181, would leave a gap and is
    // refused.
    if (batch.number != batches || batch.firstSeq != count) {
        throw ArchiveError(ArchiveFault::BadRecord,
                           "the live recording " + std::to_string(id) + " holds " +
                               std::to_string(batches) + " batches and " + std::to_string(count) +
                               " samples; batch " + std::to_string(batch.number) +
                               " does not follow them");
    }
    // A batch may carry only marks, or only the close; it still counts as a batch.
    if (!batch.samples.empty()) {
        std::string copy;
        copy.reserve(batch.samples.size() * 32);
        const std::string recording = std::to_string(id);
        char number[64];
        // Goes on from the stored count, so seq runs without gaps across batches: after 180
        // samples the next row gets 180.
        std::int64_t seq = count;
        for (const auto& [at, value] : batch.samples) {
            copy += recording;
            copy.push_back('\t');
            copy += std::to_string(seq++);
            copy.push_back('\t');
            copy += std::to_string(at);
            copy.push_back('\t');
            const auto end = std::to_chars(number, number + sizeof number, value).ptr;
            copy.append(number, end);
            copy.push_back('\n');
        }
        connection_->CopyIn("COPY samples (recording_id, seq, at, value) FROM STDIN", copy, action);
    }
    // Written in the same transaction as the batch number, so a batch sent twice does not double
    // its marks.
    for (const LiveMark& mark : batch.marks) {
        connection_->Exec(
            "INSERT INTO marks (recording_id, from_time, to_time, kind, note, made_by, made_at) "
            "VALUES ($1::bigint, $2::bigint, $3::bigint, 'event', $4::bytea, $5::bytea, "
            "$6::bigint)",
            PgParams()
                .Add(id)
                .Add(mark.fromTime)
                .Add(mark.toTime)
                .AddBytes(mark.note)
                .AddBytes(batch.who)
                .Add(Now()),
            action);
    }
    const auto total = count + static_cast<std::int64_t>(batch.samples.size());
    // Stays empty, and is written as NULL, until the closing batch.
    std::optional<double> level;
    if (batch.close) {
        const PgResult h = connection_->Exec(
            "SELECT file_bytes FROM recordings WHERE id = $1::bigint", PgParams().Add(id), action);
        // For a live recording, file_bytes holds the header given to BeginLive.
        const std::string bytes = h.Bytes(0, 0);
        // Reads all the samples back, those just copied included, as a transaction sees its own
        // rows. The level therefore covers the whole recording, not just the last batch.
        const PgResult v = connection_->Exec(
            "SELECT value FROM samples WHERE recording_id = $1::bigint ORDER BY seq",
            PgParams().Add(id), action);
        std::vector<double> values;
        values.reserve(static_cast<std::size_t>(v.Rows()));
        for (int row = 0; row < v.Rows(); ++row)
            values.push_back(v.Float8(row, 0));
        const std::vector<std::uint8_t> header(bytes.begin(), bytes.end());
        level = RecordingLevel(LiveRecord(header, values));
    }
    // Moves the counts that the next batch is checked against. With 60 samples added to the 180
    // above, sample_count becomes 240 and live_batches 4.
    connection_->Exec(
        "UPDATE recordings SET sample_count = $1::bigint, live_batches = $2::bigint, "
        "live_open = $3::bigint, level = $4::double precision WHERE id = $5::bigint",
        PgParams()
            .Add(total)
            .Add(batches + 1)
            .Add(std::int64_t{batch.close ? 0 : 1})
            .Add(level)
            .Add(id),
        action);
    // Only the start and the close are put in the audit trail, not each batch between them.
    if (batch.close)
        WriteAudit(batch.who, "close", id, std::to_string(total) + " samples", action);
    tx.Commit();
    return LiveAppendStatus::Added;
}

}  // namespace tessaro::archive
