/*
 * Keeps recordings, their samples, marks and an audit trail in a PostgreSQL database over a single
 * connection. Adding a file works out its facts, looks for the same SHA-256, inserts the recording
 * row and then copies its samples in. Changes to recordings and marks share one PgTransaction with
 * their audit entry, so neither is kept without the other. Methods that need an archive ask
 * RequireSchema first, and version_ then decides which columns a SELECT may name. Text that can be
 * searched is stored twice, as given and as its SearchKey, and both must be written together.
 */
#include "archive/postgres_store.h"

#include <charconv>
#include <ctime>

#include "archive/archive_schema.h"
#include "archive/live_recording.h"
#include "archive/pg_connection.h"
#include "archive/recording_facts.h"
#include "archive/search_key.h"
#include "archive/sha256.h"

namespace tessaro::archive {

namespace {

// Any number: it only keeps two programs from setting up the schema at the same time.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7311402)";

// Whole seconds by the clock of the machine running the program, not the server's, so rows written
// by two programs carry two clocks. Row order is therefore better taken from ids than from these
// times.
std::int64_t Now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Reads by position, so InfoColumns has to give these 25 columns in this order for every schema
// version, kind and live_open included. A new column means a change there, here and in
// kInfoColumnCount, which Get uses as the index of the file_bytes it appends. Level, the two
// calibration values and overlap_of may be NULL; the other columns are read without a check.
RecordingInfo ReadInfo(const PgResult& r, int row) {
    RecordingInfo info;
    info.id = r.Int8(row, 0);
    info.sha256 = r.Bytes(row, 1);
    info.deviceType = static_cast<std::int32_t>(r.Int8(row, 2));
    info.model = r.Bytes(row, 3);
    info.serial = r.Bytes(row, 4);
    info.testName = r.Bytes(row, 5);
    info.startTime = static_cast<std::uint32_t>(r.Int8(row, 6));
    info.intervalSeconds = static_cast<std::uint32_t>(r.Int8(row, 7));
    info.sampleCount = r.Int8(row, 8);
    info.weighting = r.Bytes(row, 9);
    info.unit = r.Bytes(row, 10);
    info.level = r.OptionalFloat8(row, 11);
    info.downloadTime = static_cast<std::uint32_t>(r.Int8(row, 12));
    info.addedAt = r.Int8(row, 13);
    info.addedBy = r.Bytes(row, 14);
    info.survey.site = r.Bytes(row, 15);
    info.survey.position = r.Bytes(row, 16);
    info.survey.operatorName = r.Bytes(row, 17);
    info.survey.note = r.Bytes(row, 18);
    info.survey.weather = r.Bytes(row, 19);
    info.survey.calBefore = r.OptionalFloat8(row, 20);
    info.survey.calAfter = r.OptionalFloat8(row, 21);
    if (!r.IsNull(row, 22))
        info.overlapOf = r.Int8(row, 22);
    info.kind = RecordingKindOf(r.Bytes(row, 23));
    info.liveOpen = r.Int8(row, 24) != 0;
    return info;
}

// A view, not a copy: the bytes behind the span must outlive it.
std::string_view AsChars(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

// The mode is left unnamed because it changes nothing here. connection_ is built in the
// initialiser list, as ReadVersion already needs it. An unreachable server, a damaged version
// entry or a schema newer than this program makes the constructor throw, so no store exists in
// those cases.
PostgresStore::PostgresStore(const std::string& conninfo, OpenMode)
    : connection_(std::make_unique<PgConnection>(conninfo)) {
    // A database without our tables is fine for a team (it may hold other things); init or the
    // first add sets the archive up in it.
    version_ = ReadVersion();
}

// Defined here and not in the header, because unique_ptr can only delete a PgConnection where the
// class is complete.
PostgresStore::~PostgresStore() = default;

// Returns 0 when the database holds no archive and throws when it holds one this program cannot
// use. It leaves version_ alone; the callers decide whether to keep the answer.
int PostgresStore::ReadVersion() {
    // to_regclass gives NULL for a table that does not exist, where a plain SELECT would fail.
    // That matters inside a transaction, such as the one around CreateSchema, since a failed
    // statement would make PostgreSQL refuse all the later ones.
    const PgResult exists =
        connection_->Exec("SELECT to_regclass('archive_meta') IS NOT NULL", "read");
    if (!exists.Bool(0, 0))
        return 0;
    const PgResult r =
        connection_->Exec("SELECT value FROM archive_meta WHERE key = 'schema_version'", "read");
    if (r.Rows() != 1)
        throw ArchiveError(ArchiveFault::Damaged, "the archive has no schema version");
    int version = 0;
    const std::string text = r.Bytes(0, 0);
    // from_chars stops at the first character that is not a digit, so the end is checked too: "2"
    // is read as 2, while "2x" parses as 2 but leaves the x over and counts as unreadable. Empty
    // text and a number too large for an int give an error code.
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), version);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size())
        throw ArchiveError(ArchiveFault::Damaged, "the archive's schema version is unreadable");
    // A newer schema may hold things this program knows nothing of, so it is refused even for
    // reading.
    if (version > kSchemaVersion)
        throw ArchiveError(ArchiveFault::NewerSchema, NewerSchemaMessage(version));
    return version;
}

// Needs an open transaction from the caller: the advisory lock lasts until that transaction ends,
// and without one it would be gone as soon as its own statement finished.
void PostgresStore::CreateSchema(const std::string& action) {
    connection_->Exec(kSchemaLock, action);
    // Read again under the lock and not taken from version_, as another program may have set up or
    // upgraded the archive while this one waited. With 0 found both scripts run, with 1 only the
    // second, with 2 or more neither. A new version adds its own step after these, in rising
    // order.
    const int found = ReadVersion();
    if (found == 0)
        connection_->ExecScript(PostgresSchemaSql(), action);
    // One step per version, so an archive of any older schema gets here the same way.
    if (found < 2)
        connection_->ExecScript(PostgresSchema2Sql(), action);
    version_ = kSchemaVersion;
}

// Asks the server again only while no archive is known, so a store opened on an empty database
// notices one set up later by another program. An older schema passes: reading does not upgrade
// it, so callers must allow for version 1.
void PostgresStore::RequireSchema() {
    if (version_ == 0) {
        version_ = ReadVersion();
        if (version_ == 0) {
            throw ArchiveError(ArchiveFault::Missing,
                               "the database holds no archive yet ('tessaro-cli archive init' or "
                               "the first add sets it up)");
        }
    }
}

// Returns the version found before the set-up, 0 for a database that had no archive, so the caller
// can tell a new archive from an upgraded or unchanged one.
int PostgresStore::Init() {
    PgTransaction tx(*connection_, "set up");
    const int before = ReadVersion();
    CreateSchema("set up");
    tx.Commit();
    return before;
}

// Runs in the caller's open transaction, so the entry is committed or undone with the change it
// describes. `action` is the word stored in the trail, while `context` only names the user's
// action should the statement fail. For marks, `id` is the recording's id and the mark's own
// number goes into `detail`.
void PostgresStore::WriteAudit(const std::string& who, const char* action, std::int64_t id,
                               const std::string& detail, const std::string& context) {
    connection_->Exec(
        "INSERT INTO audit (at, who, action, recording_id, detail) "
        "VALUES ($1::bigint, $2::bytea, $3::text, $4::bigint, $5::text)",
        PgParams().Add(Now()).AddBytes(who).AddText(action).Add(id).AddText(detail), context);
}

AddResult PostgresStore::Add(std::span<const std::uint8_t> fileBytes, const SurveyFields& survey,
                             const std::string& who) {
    // Worked out before the transaction begins, so a file that FactsOf rejects by throwing never
    // reaches the database.
    const RecordingFacts facts = FactsOf(fileBytes);
    const RecordingInfo& info = facts.info;
    const std::string action = "add to";
    PgTransaction tx(*connection_, action);
    if (version_ < kSchemaVersion)
        CreateSchema(action);
    AddResult result;
    result.sha256 = info.sha256;
    if (const auto present = FindBySha256(info.sha256)) {
        result.id = *present;
        result.status = AddStatus::Present;
        return result;
    }
    std::optional<std::int64_t> overlap;
    {
        // Another recording from the same device type and serial with the same start time is taken
        // as an overlap, for instance an earlier download of the same run. With several, the
        // lowest id is the one noted. It does not stop the new file from being stored.
        const PgResult r = connection_->Exec(
            "SELECT id FROM recordings WHERE device_type = $1::bigint AND serial = $2::bytea AND "
            "start_time = $3::bigint ORDER BY id LIMIT 1",
            PgParams()
                .Add(std::int64_t{info.deviceType})
                .AddBytes(info.serial)
                .Add(std::int64_t{info.startTime}),
            action);
        if (r.Rows() > 0)
            overlap = r.Int8(0, 0);
    }
    // The order of these calls is the numbering of the statement below: the first is $1 and the
    // overlap, always added even as NULL, is $28. A value put in the middle shifts every number
    // after it.
    PgParams params;
    params.AddText(info.sha256)
        .AddBytes(AsChars(fileBytes))
        .Add(std::int64_t{info.deviceType})
        .AddText(info.model)
        .AddBytes(info.serial)
        .AddBytes(SearchKey(info.serial))
        .AddBytes(info.testName)
        .AddBytes(SearchKey(info.testName))
        .Add(std::int64_t{info.startTime})
        .Add(std::int64_t{info.intervalSeconds})
        .Add(info.sampleCount)
        .AddText(info.weighting)
        .AddText(info.unit)
        .Add(info.level)
        .Add(std::int64_t{info.downloadTime})
        .Add(Now())
        .AddBytes(who)
        .AddBytes(survey.site)
        .AddBytes(SearchKey(survey.site))
        .AddBytes(survey.position)
        .AddBytes(survey.operatorName)
        .AddBytes(SearchKey(survey.operatorName))
        .AddBytes(survey.note)
        .AddBytes(SearchKey(survey.note))
        .AddBytes(survey.weather)
        .Add(survey.calBefore)
        .Add(survey.calAfter);
    if (overlap)
        params.Add(*overlap);
    else
        params.AddNull();
    // A second program adding the same bytes at the same moment waits for the first one's
    // commit here, then finds its row.
    const PgResult inserted = connection_->Exec(
        "INSERT INTO recordings (sha256, file_bytes, device_type, model, serial, serial_key, "
        "test_name, test_name_key, start_time, interval_seconds, sample_count, weighting, unit, "
        "level, download_time, added_at, added_by, site, site_key, position, operator, "
        "operator_key, note, note_key, weather, cal_before, cal_after, overlap_of) VALUES "
        "($1::text, $2::bytea, $3::bigint, $4::text, $5::bytea, $6::bytea, $7::bytea, "
        "$8::bytea, $9::bigint, $10::bigint, $11::bigint, $12::text, $13::text, "
        "$14::double precision, $15::bigint, $16::bigint, $17::bytea, $18::bytea, $19::bytea, "
        "$20::bytea, $21::bytea, $22::bytea, $23::bytea, $24::bytea, $25::bytea, "
        "$26::double precision, $27::double precision, $28::bigint) "
        "ON CONFLICT (sha256) DO NOTHING RETURNING id",
        params, action);
    // With DO NOTHING, a conflict returns no row instead of an error, so the transaction stays
    // usable and the other program's row can be looked up. The samples are skipped, as they belong
    // to that row.
    if (inserted.Rows() == 0) {
        result.id = FindBySha256(info.sha256).value_or(0);
        result.status = AddStatus::Present;
        return result;
    }
    result.id = inserted.Int8(0, 0);

    // One text line per sample: recording id, position from 0, time and value, with tabs between.
    // Recording 7 with a first sample of 54.2 at 1700000000 gives "7", "0", "1700000000" and
    // "54.2", 20 bytes with the tabs and the newline. The 32 bytes reserved per line are only an
    // estimate; the string grows if it needs more.
    std::string copy;
    copy.reserve(facts.samples.size() * 32);
    const std::string id = std::to_string(result.id);
    char number[64];
    for (std::size_t k = 0; k < facts.samples.size(); ++k) {
        copy += id;
        copy.push_back('\t');
        copy += std::to_string(k);
        copy.push_back('\t');
        copy += std::to_string(facts.samples[k].at);
        copy.push_back('\t');
        // to_chars writes the shortest text that reads back as the same value, with a point
        // whatever the locale, which COPY relies on. That takes far fewer than 64 characters.
        const auto end = std::to_chars(number, number + sizeof number, facts.samples[k].value).ptr;
        copy.append(number, end);
        copy.push_back('\n');
    }
    if (!copy.empty())
        connection_->CopyIn("COPY samples (recording_id, seq, at, value) FROM STDIN", copy, action);
    // Inside the transaction and after the COPY, so a recording is never seen by others without
    // its samples or its audit entry.
    WriteAudit(who, "add", result.id, info.sha256, action);
    tx.Commit();
    // Overlap also means stored; only Present means that nothing was written.
    result.status = overlap ? AddStatus::Overlap : AddStatus::Added;
    return result;
}

// Builds one SELECT from the filters that are set; those left out add no clause, and all that are
// set must match. "WHERE true" lets every clause begin with AND. With a site and a start time, the
// text ends in position($1::bytea in site_key) > 0 AND start_time >= $2::bigint, followed by the
// order.
std::vector<RecordingInfo> PostgresStore::List(const ArchiveFilter& filter) {
    RequireSchema();
    std::string sql =
        std::string("SELECT ") + InfoColumns(version_) + " FROM recordings WHERE true";
    PgParams params;
    int n = 0;
    // Only fixed clauses are added; each value travels as a parameter.
    const auto keyed = [&](const std::optional<std::string>& value, const char* column) {
        if (!value)
            return;
        // The value goes through the same SearchKey as the stored column, otherwise the two could
        // not be compared. Each ++n must go with exactly one added parameter, or the numbers no
        // longer point at their values.
        params.AddBytes(SearchKey(*value));
        sql +=
            std::string(" AND position($") + std::to_string(++n) + "::bytea in " + column + ") > 0";
    };
    keyed(filter.site, "site_key");
    keyed(filter.serial, "serial_key");
    keyed(filter.testName, "test_name_key");
    if (filter.anyText) {
        params.AddBytes(SearchKey(*filter.anyText));
        // One parameter used five times, so n rises by one only. A match in any of the five
        // columns is enough.
        const std::string p = "$" + std::to_string(++n) + "::bytea";
        sql += " AND (position(" + p + " in site_key) > 0 OR position(" + p +
               " in test_name_key) > 0 OR position(" + p + " in serial_key) > 0 OR position(" + p +
               " in note_key) > 0 OR position(" + p + " in operator_key) > 0)";
    }
    // Both ends of the time range are inclusive.
    if (filter.startFrom) {
        params.Add(std::int64_t{*filter.startFrom});
        sql += " AND start_time >= $" + std::to_string(++n) + "::bigint";
    }
    if (filter.startTo) {
        params.Add(std::int64_t{*filter.startTo});
        sql += " AND start_time <= $" + std::to_string(++n) + "::bigint";
    }
    sql += kListOrder;
    const PgResult r = connection_->Exec(sql.c_str(), params, "read");
    std::vector<RecordingInfo> list;
    list.reserve(static_cast<std::size_t>(r.Rows()));
    for (int row = 0; row < r.Rows(); ++row)
        list.push_back(ReadInfo(r, row));
    return list;
}

std::optional<ArchivedRecording> PostgresStore::Get(std::int64_t id) {
    RequireSchema();
    PgTransaction tx(*connection_, "read");
    const std::string sql = std::string("SELECT ") + InfoColumns(version_) +
                            ", file_bytes FROM recordings WHERE id = $1::bigint";
    const PgResult r = connection_->Exec(sql.c_str(), PgParams().Add(id), "read");
    if (r.Rows() == 0)
        return std::nullopt;
    ArchivedRecording recording;
    recording.info = ReadInfo(r, 0);
    // file_bytes was added after the info columns, so its index equals their count.
    const std::string bytes = r.Bytes(0, kInfoColumnCount);
    recording.fileBytes.assign(bytes.begin(), bytes.end());
    // Ordered by start, with the id settling ties, so that marks beginning at the same second keep
    // a fixed order.
    const PgResult m = connection_->Exec(
        "SELECT id, recording_id, from_time, to_time, kind, note, made_by, made_at FROM marks "
        "WHERE recording_id = $1::bigint ORDER BY from_time, id",
        PgParams().Add(id), "read");
    for (int row = 0; row < m.Rows(); ++row) {
        recording.marks.push_back(Mark{m.Int8(row, 0), m.Int8(row, 1), m.Int8(row, 2),
                                       m.Int8(row, 3), MarkKindOf(m.Bytes(row, 4)), m.Bytes(row, 5),
                                       m.Bytes(row, 6), m.Int8(row, 7)});
    }
    tx.Commit();
    return recording;
}

// Unlike the other reads, a database without an archive gives an empty answer here and no Missing
// error, since nothing can be stored in it yet.
std::optional<std::int64_t> PostgresStore::FindBySha256(const std::string& sha) {
    if (version_ == 0 && ReadVersion() == 0)
        return std::nullopt;
    const PgResult r = connection_->Exec("SELECT id FROM recordings WHERE sha256 = $1::text",
                                         PgParams().AddText(sha), "read");
    if (r.Rows() == 0)
        return std::nullopt;
    return r.Int8(0, 0);
}

bool PostgresStore::Edit(std::int64_t id, const SurveyEdit& edit, const std::string& who) {
    RequireSchema();
    const std::string action = "edit";
    PgTransaction tx(*connection_, action);
    // FOR UPDATE holds the row until the commit. Two people editing different fields at once take
    // turns, and the second starts from the first one's result; without the lock, the second
    // UPDATE would put back the old values of the fields it did not touch.
    const PgResult r = connection_->Exec(
        "SELECT site, position, operator, note, weather, cal_before, cal_after FROM recordings "
        "WHERE id = $1::bigint FOR UPDATE",
        PgParams().Add(id), action);
    if (r.Rows() == 0)
        return false;
    // The SELECT's columns stand in the order of SurveyFields' members, as the braces fill them by
    // position.
    SurveyFields fields{r.Bytes(0, 0), r.Bytes(0, 1),          r.Bytes(0, 2),         r.Bytes(0, 3),
                        r.Bytes(0, 4), r.OptionalFloat8(0, 5), r.OptionalFloat8(0, 6)};
    edit.ApplyTo(fields);
    // Writes all the survey columns, changed or not. The keys are made anew from the merged text,
    // as a stale key would let List find the old wording.
    connection_->Exec(
        "UPDATE recordings SET site = $1::bytea, site_key = $2::bytea, position = $3::bytea, "
        "operator = $4::bytea, operator_key = $5::bytea, note = $6::bytea, note_key = $7::bytea, "
        "weather = $8::bytea, cal_before = $9::double precision, "
        "cal_after = $10::double precision WHERE id = $11::bigint",
        PgParams()
            .AddBytes(fields.site)
            .AddBytes(SearchKey(fields.site))
            .AddBytes(fields.position)
            .AddBytes(fields.operatorName)
            .AddBytes(SearchKey(fields.operatorName))
            .AddBytes(fields.note)
            .AddBytes(SearchKey(fields.note))
            .AddBytes(fields.weather)
            .Add(fields.calBefore)
            .Add(fields.calAfter)
            .Add(id),
        action);
    WriteAudit(who, "edit", id, edit.FieldNames(), action);
    tx.Commit();
    return true;
}

bool PostgresStore::Remove(std::int64_t id, const std::string& who) {
    RequireSchema();
    const std::string action = "remove from";
    PgTransaction tx(*connection_, action);
    // RETURNING hands back the SHA-256 of the row just deleted, so the audit entry can still say
    // which file it was.
    const PgResult r =
        connection_->Exec("DELETE FROM recordings WHERE id = $1::bigint RETURNING sha256",
                          PgParams().Add(id), action);
    if (r.Rows() == 0)
        return false;
    WriteAudit(who, "remove", id, r.Bytes(0, 0), action);
    tx.Commit();
    return true;
}

std::int64_t PostgresStore::AddMark(const Mark& mark, const std::string& who) {
    RequireSchema();
    const std::string action = "mark";
    PgTransaction tx(*connection_, action);
    // Asked first so that an unknown id gives a clear NotFound before anything is inserted.
    const PgResult found = connection_->Exec("SELECT 1 FROM recordings WHERE id = $1::bigint",
                                             PgParams().Add(mark.recordingId), action);
    if (found.Rows() == 0)
        throw ArchiveError(ArchiveFault::NotFound,
                           "no recording " + std::to_string(mark.recordingId));
    const PgResult r = connection_->Exec(
        "INSERT INTO marks (recording_id, from_time, to_time, kind, note, made_by, made_at) "
        "VALUES ($1::bigint, $2::bigint, $3::bigint, $4::text, $5::bytea, $6::bytea, "
        "$7::bigint) RETURNING id",
        PgParams()
            .Add(mark.recordingId)
            .Add(mark.fromTime)
            .Add(mark.toTime)
            .AddText(MarkKindWord(mark.kind))
            .AddBytes(mark.note)
            .AddBytes(who)
            .Add(Now()),
        action);
    WriteAudit(who, "mark", mark.recordingId, MarkKindWord(mark.kind), action);
    tx.Commit();
    // The result is held on the client's side, so it can still be read after the commit.
    return r.Int8(0, 0);
}

bool PostgresStore::EditMark(std::int64_t markId, const std::string& note, const std::string& who) {
    RequireSchema();
    const std::string action = "edit";
    PgTransaction tx(*connection_, action);
    // Finds and changes the mark in one statement; no returned row means there is no such mark.
    // The returned recording_id files the audit entry under the recording: for mark 5 of recording
    // 12 it holds 12 and "mark 5".
    const PgResult r = connection_->Exec(
        "UPDATE marks SET note = $1::bytea WHERE id = $2::bigint RETURNING recording_id",
        PgParams().AddBytes(note).Add(markId), action);
    if (r.Rows() == 0)
        return false;
    WriteAudit(who, "edit mark", r.Int8(0, 0), "mark " + std::to_string(markId), action);
    tx.Commit();
    return true;
}

bool PostgresStore::RemoveMark(std::int64_t markId, const std::string& who) {
    RequireSchema();
    const std::string action = "remove from";
    PgTransaction tx(*connection_, action);
    const PgResult r =
        connection_->Exec("DELETE FROM marks WHERE id = $1::bigint RETURNING recording_id, kind",
                          PgParams().Add(markId), action);
    if (r.Rows() == 0)
        return false;
    // The kind comes from the deleted row, giving a detail such as "mark 5 event".
    WriteAudit(who, "remove mark", r.Int8(0, 0),
               "mark " + std::to_string(markId) + " " + r.Bytes(0, 1), action);
    tx.Commit();
    return true;
}

// Checks the stored bytes against their SHA-256 and the number of sample rows against
// sample_count. An empty list means that no difference was found; the values of the samples are
// not compared.
std::vector<VerifyProblem> PostgresStore::Verify() {
    RequireSchema();
    // One recording at a time, so a large archive is never held in memory whole.
    const PgResult ids = connection_->Exec("SELECT id FROM recordings ORDER BY id", "read");
    std::vector<VerifyProblem> problems;
    for (int row = 0; row < ids.Rows(); ++row) {
        const std::int64_t id = ids.Int8(row, 0);
        // Both counts come from one statement and so from one snapshot, which keeps a live
        // recording that grows meanwhile from looking incomplete. Schema 1 has no kind or
        // live_token, so constants take their places and the column numbers below stay the same.
        const std::string sql =
            std::string(
                "SELECT sha256, file_bytes, sample_count, "
                "(SELECT count(*) FROM samples WHERE recording_id = $1::bigint), ") +
            (version_ >= 2 ? "kind, coalesce(live_token, '')" : "'download'::text, ''::text") +
            " FROM recordings WHERE id = $1::bigint";
        const PgResult r = connection_->Exec(sql.c_str(), PgParams().Add(id), "read");
        if (r.Rows() == 0)
            continue;  // removed meanwhile
        const std::string bytes = r.Bytes(0, 1);
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        // A live recording is known by its header and its token.
        const bool live = RecordingKindOf(r.Bytes(0, 4)) == RecordingKind::Live;
        const std::span<const std::uint8_t> span(data, bytes.size());
        if ((live ? LiveSha256(span, r.Bytes(0, 5)) : Sha256Hex(span)) != r.Bytes(0, 0)) {
            // At most one problem per recording: the rows are only counted when the bytes match. A
            // sample_count of 3600 with 3599 rows is reported by the second branch.
            problems.push_back({id, "the bytes no longer match their SHA-256"});
        } else if (r.Int8(0, 2) != r.Int8(0, 3)) {
            problems.push_back({id, "the sample rows are not whole"});
        }
    }
    return problems;
}

// Without an id the whole trail is returned, with one only the entries for that recording, marks
// included. Both come in order of entry id, and an id with no entries gives an empty list.
std::vector<AuditEntry> PostgresStore::Audit(std::optional<std::int64_t> id) {
    RequireSchema();
    const PgResult r =
        id ? connection_->Exec(
                 "SELECT id, at, who, action, recording_id, detail FROM audit "
                 "WHERE recording_id = $1::bigint ORDER BY id",
                 PgParams().Add(*id), "read")
           : connection_->Exec(
                 "SELECT id, at, who, action, recording_id, detail FROM audit ORDER BY id", "read");
    std::vector<AuditEntry> entries;
    for (int row = 0; row < r.Rows(); ++row) {
        entries.push_back(AuditEntry{r.Int8(row, 0), r.Int8(row, 1), r.Bytes(row, 2),
                                     r.Bytes(row, 3), r.Int8(row, 4), r.Bytes(row, 5)});
    }
    return entries;
}

// Ordered by seq, the position given when the samples were stored, and not by time. An unknown id
// gives an empty list, not an error.
std::vector<std::pair<std::int64_t, double>> PostgresStore::Samples(std::int64_t id) {
    RequireSchema();
    const PgResult r = connection_->Exec(
        "SELECT at, value FROM samples WHERE recording_id = $1::bigint ORDER BY seq",
        PgParams().Add(id), "read");
    std::vector<std::pair<std::int64_t, double>> rows;
    rows.reserve(static_cast<std::size_t>(r.Rows()));
    for (int row = 0; row < r.Rows(); ++row)
        rows.emplace_back(r.Int8(row, 0), r.Float8(row, 1));
    return rows;
}

}  // namespace tessaro::archive
