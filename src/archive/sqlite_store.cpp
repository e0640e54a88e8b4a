/*
 * Keeps the archive in one SQLite file: record files with their facts, sample rows, marks and an
 * audit trail. Opening settles whether the file is writable and which schema version it holds;
 * version_ then decides which columns the queries name, with 0 meaning no tables yet. Reads other
 * than the hash lookup call RequireSchema first, while Init and Add may create or upgrade the
 * schema. Changes to recordings and marks run in an immediate transaction that also writes the
 * audit row, so both are kept or neither. Searchable text is stored beside its SearchKey form,
 * which List matches against.
 */
#include "archive/sqlite_store.h"

#include <sqlite3.h>

#include <ctime>
#include <system_error>

#include "archive/archive_schema.h"
#include "archive/live_recording.h"
#include "archive/recording_facts.h"
#include "archive/search_key.h"
#include "archive/sha256.h"
#include "archive/sqlite_statement.h"
#include "model/file_path.h"

namespace tessaro::archive {

namespace {

std::int64_t Now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// The column numbers follow the order of InfoColumns, so a change there must be made here too.
// Columns 0 to 24 are read, and Get expects the file bytes right behind them at kInfoColumnCount.
RecordingInfo ReadInfo(const SqliteStatement& s) {
    RecordingInfo info;
    info.id = s.Int(0);
    info.sha256 = s.Bytes(1);
    info.deviceType = static_cast<std::int32_t>(s.Int(2));
    info.model = s.Bytes(3);
    info.serial = s.Bytes(4);
    info.testName = s.Bytes(5);
    info.startTime = static_cast<std::uint32_t>(s.Int(6));
    info.intervalSeconds = static_cast<std::uint32_t>(s.Int(7));
    info.sampleCount = s.Int(8);
    info.weighting = s.Bytes(9);
    info.unit = s.Bytes(10);
    info.level = s.OptionalReal(11);
    info.downloadTime = static_cast<std::uint32_t>(s.Int(12));
    info.addedAt = s.Int(13);
    info.addedBy = s.Bytes(14);
    info.survey.site = s.Bytes(15);
    info.survey.position = s.Bytes(16);
    info.survey.operatorName = s.Bytes(17);
    info.survey.note = s.Bytes(18);
    info.survey.weather = s.Bytes(19);
    info.survey.calBefore = s.OptionalReal(20);
    info.survey.calAfter = s.OptionalReal(21);
    // NULL has to be tested for, since Int alone would turn it into the id 0.
    if (!s.IsNull(22))
        info.overlapOf = s.Int(22);
    info.kind = RecordingKindOf(s.Bytes(23));
    info.liveOpen = s.Int(24) != 0;
    return info;
}

}  // namespace

SqliteStore::SqliteStore(const std::filesystem::path& path, OpenMode mode, int busyTimeoutMs)
    : path_(path) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    if (!exists && mode == OpenMode::Existing) {
        throw ArchiveError(ArchiveFault::Missing,
                           "there is no archive at " + path.string() +
                               " yet ('tessaro-cli archive init' or the first add makes it)");
    }
    if (exists && !std::filesystem::is_regular_file(path, ec))
        throw ArchiveError(ArchiveFault::NotAnArchive, path.string() + " is not an archive file");
    // A bare file name has no parent path, so there is no folder to make.
    if (!exists && path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) {
            throw ArchiveError(
                ArchiveFault::Failed,
                "cannot make the folder " + path.parent_path().string() + ": " + ec.message());
        }
    }
    // A file this user may not write is still read: list, show and export work.
    const bool writable = !exists || MayWriteFile(path);
    int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    // Creation is allowed only when the file was found missing above; without this flag SQLite
    // does not make one.
    if (!exists)
        flags |= SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(NameOfPath(path).c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when the open fails; it carries the message and
        // must still be closed. Without a handle, as when memory runs out, only the code is left
        // to describe the failure.
        const std::string detail = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw ArchiveError(ArchiveFault::Failed,
                           "cannot open the archive " + path.string() + " (" + detail + ")");
    }
    // Later results carry detail above the low byte, which ThrowSqlite masks off to choose the
    // fault.
    sqlite3_extended_result_codes(db_, 1);
    // Set before the first read, so that even ReadVersion waits up to busyTimeoutMs for a lock
    // held elsewhere.
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    try {
        // Nothing is written before the file is known to be ours: a foreign file stays as it is.
        version_ = ReadVersion();
        // Switching to WAL writes to the file, so a read-only connection skips it.
        if (writable)
            ExecSqlite(db_, "PRAGMA journal_mode=WAL", "open");
        // SQLite keeps this setting per connection and ignores it inside a transaction, so it is
        // made on each open and before the first BEGIN.
        ExecSqlite(db_, "PRAGMA foreign_keys=ON", "open");
        // Only a file made here is set up at once. An existing file without tables stays at
        // version 0 until Init or Add.
        if (!exists) {
            SqliteTransaction tx(db_, true, "set up");
            CreateSchema("set up");
            tx.Commit();
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so the handle is closed here. The
        // statements and the transaction of the try block are already gone, as sqlite3_close
        // needs.
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteStore::~SqliteStore() {
    sqlite3_close(db_);
}

// Returns 0 for a database without tables and otherwise the number stored in archive_meta; a
// foreign, damaged or newer archive throws. It leaves version_ alone, so the caller decides
// whether to keep the result.
int SqliteStore::ReadVersion() {
    bool tables = false;
    bool meta = false;
    {
        // One pass settles two things: whether there is a table at all, and whether archive_meta
        // is among them.
        SqliteStatement s(db_, "SELECT name FROM sqlite_master WHERE type = 'table'", "read");
        while (s.Step()) {
            tables = true;
            meta = meta || s.Bytes(0) == "archive_meta";
        }
    }
    if (!tables)
        return 0;
    if (!meta) {
        throw ArchiveError(ArchiveFault::NotAnArchive,
                           path_.string() +
                               " is an SQLite database but not an archive of this program; it is "
                               "left as it is");
    }
    SqliteStatement s(db_, "SELECT value FROM archive_meta WHERE key = 'schema_version'", "read");
    if (!s.Step())
        throw ArchiveError(ArchiveFault::Damaged, "the archive has no schema version");
    const std::string text = s.Bytes(0);
    int version = 0;
    // std::stoi throws for text without a leading number and for a number out of range; both are
    // reported as damage.
    try {
        version = std::stoi(text);
    } catch (const std::exception&) {
        throw ArchiveError(ArchiveFault::Damaged, "the archive's schema version is unreadable");
    }
    // Refused even for reading, since the queries here know the columns only up to kSchemaVersion.
    if (version > kSchemaVersion)
        throw ArchiveError(ArchiveFault::NewerSchema, NewerSchemaMessage(version));
    return version;
}

// Must run inside an immediate transaction, which the constructor, Init and Add open first. With
// found at 0 both scripts run, at 1 only the second, and at 2 neither.
void SqliteStore::CreateSchema(const std::string& action) {
    // Read again inside the write lock: another program may have set it up meanwhile.
    const int found = ReadVersion();
    if (found == 0)
        ExecSqlite(db_, SqliteSchemaSql(), action);
    // One step per version, so an archive of any older schema gets here the same way.
    if (found < 2)
        ExecSqlite(db_, SqliteSchema2Sql(), action);
    version_ = kSchemaVersion;
}

// A version of 0 may be out of date, as another program can have set the file up since it was
// opened, so it is read once more before giving up. A version already known is not read again.
void SqliteStore::RequireSchema() {
    if (version_ == 0) {
        version_ = ReadVersion();
        if (version_ == 0) {
            throw ArchiveError(ArchiveFault::Missing, "the archive " + path_.string() +
                                                          " is empty ('tessaro-cli archive init' "
                                                          "or the first add sets it up)");
        }
    }
}

// Returns the version found before the set-up, 0 for an empty database. What gets run is decided
// by CreateSchema's own read under the write lock.
int SqliteStore::Init() {
    const int before = ReadVersion();
    SqliteTransaction tx(db_, true, "set up");
    CreateSchema("set up");
    tx.Commit();
    return before;
}

// Opens no transaction of its own: it must run inside the caller's, so that the row stands or
// falls with the change it reports. The action is stored in the row, while the context only words
// an error.
void SqliteStore::WriteAudit(const std::string& who, const char* action, std::int64_t id,
                             const std::string& detail, const std::string& context) {
    SqliteStatement s(db_,
                      "INSERT INTO audit (at, who, action, recording_id, detail) "
                      "VALUES (?1, ?2, ?3, ?4, ?5)",
                      context);
    s.Bind(1, Now()).BindBytes(2, who).BindText(3, action).Bind(4, id).BindText(5, detail);
    s.Run();
}

// A file is known by the hash of its bytes. The same bytes again give the existing id with
// Present; other bytes for the same device type, serial and start time are stored too and linked
// through overlap_of.
AddResult SqliteStore::Add(std::span<const std::uint8_t> fileBytes, const SurveyFields& survey,
                           const std::string& who) {
    // Decoded before the transaction, so a bad file fails without taking the write lock and a good
    // one holds it for less time.
    const RecordingFacts facts = FactsOf(fileBytes);
    const RecordingInfo& info = facts.info;
    const std::string action = "add to";
    // The lock is taken before the search for duplicates; otherwise two programs adding the same
    // file could both find nothing and both go on to insert.
    SqliteTransaction tx(db_, true, action);
    // Version 0 counts as older too, so the first add sets up an empty archive.
    if (version_ < kSchemaVersion)
        CreateSchema(action);
    AddResult result;
    result.sha256 = info.sha256;
    if (const auto present = FindBySha256(info.sha256)) {
        result.id = *present;
        result.status = AddStatus::Present;
        return result;
    }
    // Identical bytes have returned above, so a hit here is a different file with the same start.
    // The lowest id is taken when several match.
    std::optional<std::int64_t> overlap;
    {
        SqliteStatement s(db_,
                          "SELECT id FROM recordings WHERE device_type = ?1 AND serial = ?2 AND "
                          "start_time = ?3 ORDER BY id LIMIT 1",
                          action);
        // The serial is compared as a BLOB because it is inserted as one; SQLite never finds a
        // BLOB equal to a TEXT value.
        s.Bind(1, std::int64_t{info.deviceType})
            .BindBytes(2, info.serial)
            .Bind(3, std::int64_t{info.startTime});
        if (s.Step())
            overlap = s.Int(0);
    }
    {
        // The numbers ?1 to ?28 follow the column list, so a column put in the middle shifts the
        // bindings below as well. The _key columns hold the SearchKey of their text and must be
        // written together with it.
        SqliteStatement s(
            db_,
            "INSERT INTO recordings (sha256, file_bytes, device_type, model, serial, serial_key, "
            "test_name, test_name_key, start_time, interval_seconds, sample_count, weighting, "
            "unit, level, download_time, added_at, added_by, site, site_key, position, operator, "
            "operator_key, note, note_key, weather, cal_before, cal_after, overlap_of) VALUES "
            "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, "
            "?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28)",
            action);
        s.BindText(1, info.sha256)
            .BindBytes(2, std::string_view(reinterpret_cast<const char*>(fileBytes.data()),
                                           fileBytes.size()))
            .Bind(3, std::int64_t{info.deviceType})
            .BindText(4, info.model)
            .BindBytes(5, info.serial)
            .BindBytes(6, SearchKey(info.serial))
            .BindBytes(7, info.testName)
            .BindBytes(8, SearchKey(info.testName))
            .Bind(9, std::int64_t{info.startTime})
            .Bind(10, std::int64_t{info.intervalSeconds})
            .Bind(11, info.sampleCount)
            .BindText(12, info.weighting)
            .BindText(13, info.unit)
            .Bind(14, info.level)
            .Bind(15, std::int64_t{info.downloadTime})
            .Bind(16, Now())
            .BindBytes(17, who)
            .BindBytes(18, survey.site)
            .BindBytes(19, SearchKey(survey.site))
            .BindBytes(20, survey.position)
            .BindBytes(21, survey.operatorName)
            .BindBytes(22, SearchKey(survey.operatorName))
            .BindBytes(23, survey.note)
            .BindBytes(24, SearchKey(survey.note))
            .BindBytes(25, survey.weather)
            .Bind(26, survey.calBefore)
            .Bind(27, survey.calAfter);
        if (overlap)
            s.Bind(28, *overlap);
        else
            s.BindNull(28);
        s.Run();
    }
    // Read before the inserts below, which can move the connection's last row id.
    result.id = sqlite3_last_insert_rowid(db_);
    {
        SqliteStatement s(db_,
                          "INSERT INTO samples (recording_id, seq, at, value) "
                          "VALUES (?1, ?2, ?3, ?4)",
                          action);
        // One prepared statement serves all the rows. seq counts from 0 in the order of the facts,
        // and Samples sorts by it to give that order back.
        for (std::size_t k = 0; k < facts.samples.size(); ++k) {
            // A plain double would pick the std::int64_t overload, a standard conversion, and lose
            // its decimals; the explicit optional selects the overload that binds a REAL.
            s.Bind(1, result.id)
                .Bind(2, static_cast<std::int64_t>(k))
                .Bind(3, facts.samples[k].at)
                .Bind(4, std::optional<double>(facts.samples[k].value));
            s.Run();
            s.Reset();
        }
    }
    WriteAudit(who, "add", result.id, info.sha256, action);
    tx.Commit();
    result.status = overlap ? AddStatus::Overlap : AddStatus::Added;
    return result;
}

std::vector<RecordingInfo> SqliteStore::List(const ArchiveFilter& filter) {
    RequireSchema();
    // WHERE 1 = 1 lets each clause start with AND, whichever of them comes first.
    std::string sql =
        std::string("SELECT ") + InfoColumns(version_) + " FROM recordings WHERE 1 = 1";
    // Only fixed clauses are added; the values are bound by number.
    if (filter.site)
        sql += " AND instr(site_key, ?1) > 0";
    if (filter.serial)
        sql += " AND instr(serial_key, ?2) > 0";
    if (filter.testName)
        sql += " AND instr(test_name_key, ?3) > 0";
    if (filter.anyText) {
        // ?4 stands five times but is bound once; a match in a single field is enough.
        sql +=
            " AND (instr(site_key, ?4) > 0 OR instr(test_name_key, ?4) > 0 OR "
            "instr(serial_key, ?4) > 0 OR instr(note_key, ?4) > 0 OR instr(operator_key, ?4) > 0)";
    }
    // Both ends of the time range are inclusive.
    if (filter.startFrom)
        sql += " AND start_time >= ?5";
    if (filter.startTo)
        sql += " AND start_time <= ?6";
    sql += kListOrder;
    SqliteStatement s(db_, sql, "read");
    // Each bind sits under the same test as its clause, because SQLite refuses a number above the
    // highest one in the text. With startFrom alone the text holds only ?5: binding 5 works, while
    // binding 6 would throw. The keys are bound as BLOBs like the stored ones, so instr compares
    // bytes.
    if (filter.site)
        s.BindBytes(1, SearchKey(*filter.site));
    if (filter.serial)
        s.BindBytes(2, SearchKey(*filter.serial));
    if (filter.testName)
        s.BindBytes(3, SearchKey(*filter.testName));
    if (filter.anyText)
        s.BindBytes(4, SearchKey(*filter.anyText));
    if (filter.startFrom)
        s.Bind(5, std::int64_t{*filter.startFrom});
    if (filter.startTo)
        s.Bind(6, std::int64_t{*filter.startTo});
    std::vector<RecordingInfo> list;
    while (s.Step())
        list.push_back(ReadInfo(s));
    return list;
}

// An unknown id gives an empty optional; the transaction then ends by rollback, which loses
// nothing as it only read.
std::optional<ArchivedRecording> SqliteStore::Get(std::int64_t id) {
    RequireSchema();
    // A plain BEGIN takes no write lock. It gives both queries the same view, so the marks fit the
    // recording as it was read.
    SqliteTransaction tx(db_, false, "read");
    ArchivedRecording recording;
    {
        SqliteStatement s(db_,
                          std::string("SELECT ") + InfoColumns(version_) +
                              ", file_bytes FROM recordings WHERE id = ?1",
                          "read");
        s.Bind(1, id);
        if (!s.Step())
            return std::nullopt;
        recording.info = ReadInfo(s);
        // The file bytes were selected right after the info columns, so their index is the count
        // of those.
        recording.fileBytes = s.ByteVector(kInfoColumnCount);
    }
    // Marks with the same from_time come in the order of their ids.
    SqliteStatement m(db_,
                      "SELECT id, recording_id, from_time, to_time, kind, note, made_by, made_at "
                      "FROM marks WHERE recording_id = ?1 ORDER BY from_time, id",
                      "read");
    m.Bind(1, id);
    while (m.Step()) {
        recording.marks.push_back(Mark{m.Int(0), m.Int(1), m.Int(2), m.Int(3),
                                       MarkKindOf(m.Bytes(4)), m.Bytes(5), m.Bytes(6), m.Int(7)});
    }
    tx.Commit();
    return recording;
}

// An archive without tables holds no such hash, so it gives an empty optional where RequireSchema
// would throw.
std::optional<std::int64_t> SqliteStore::FindBySha256(const std::string& sha) {
    if (version_ == 0 && ReadVersion() == 0)
        return std::nullopt;
    SqliteStatement s(db_, "SELECT id FROM recordings WHERE sha256 = ?1", "read");
    // Bound as TEXT, as Add stores the hash; a BLOB would match nothing.
    s.BindText(1, sha);
    if (s.Step())
        return s.Int(0);
    return std::nullopt;
}

// Reads the current fields, applies the edit and writes the whole set back. The write lock is held
// from before the read, so another program's change cannot be overwritten with older values. An
// unknown id returns false with nothing changed.
bool SqliteStore::Edit(std::int64_t id, const SurveyEdit& edit, const std::string& who) {
    RequireSchema();
    const std::string action = "edit";
    SqliteTransaction tx(db_, true, action);
    SurveyFields fields;
    {
        SqliteStatement s(db_,
                          "SELECT site, position, operator, note, weather, cal_before, cal_after "
                          "FROM recordings WHERE id = ?1",
                          action);
        s.Bind(1, id);
        if (!s.Step())
            return false;
        fields = SurveyFields{s.Bytes(0), s.Bytes(1),        s.Bytes(2),       s.Bytes(3),
                              s.Bytes(4), s.OptionalReal(5), s.OptionalReal(6)};
    }
    edit.ApplyTo(fields);
    // The three key columns are rewritten with their texts, or List would go on finding the old
    // words. Position and weather have no key and are not searched.
    SqliteStatement s(db_,
                      "UPDATE recordings SET site = ?1, site_key = ?2, position = ?3, "
                      "operator = ?4, operator_key = ?5, note = ?6, note_key = ?7, weather = ?8, "
                      "cal_before = ?9, cal_after = ?10 WHERE id = ?11",
                      action);
    s.BindBytes(1, fields.site)
        .BindBytes(2, SearchKey(fields.site))
        .BindBytes(3, fields.position)
        .BindBytes(4, fields.operatorName)
        .BindBytes(5, SearchKey(fields.operatorName))
        .BindBytes(6, fields.note)
        .BindBytes(7, SearchKey(fields.note))
        .BindBytes(8, fields.weather)
        .Bind(9, fields.calBefore)
        .Bind(10, fields.calAfter)
        .Bind(11, id);
    s.Run();
    WriteAudit(who, "edit", id, edit.FieldNames(), action);
    tx.Commit();
    return true;
}

// The hash is fetched before the delete because the audit row records it after the recording is
// gone. An unknown id returns false and leaves no audit row.
bool SqliteStore::Remove(std::int64_t id, const std::string& who) {
    RequireSchema();
    const std::string action = "remove from";
    SqliteTransaction tx(db_, true, action);
    std::string sha;
    {
        SqliteStatement s(db_, "SELECT sha256 FROM recordings WHERE id = ?1", action);
        s.Bind(1, id);
        if (!s.Step())
            return false;
        sha = s.Bytes(0);
    }
    // No other table is named here, so what becomes of the samples and marks rests on the schema
    // and on the foreign_keys setting made at opening.
    SqliteStatement s(db_, "DELETE FROM recordings WHERE id = ?1", action);
    s.Bind(1, id);
    s.Run();
    WriteAudit(who, "remove", id, sha, action);
    tx.Commit();
    return true;
}

// Returns the new mark's id; an unknown recording throws NotFound. That check shares the write
// transaction with the insert, so the recording cannot vanish in between. The times are stored as
// given.
std::int64_t SqliteStore::AddMark(const Mark& mark, const std::string& who) {
    RequireSchema();
    const std::string action = "mark";
    SqliteTransaction tx(db_, true, action);
    {
        SqliteStatement s(db_, "SELECT 1 FROM recordings WHERE id = ?1", action);
        s.Bind(1, mark.recordingId);
        if (!s.Step()) {
            throw ArchiveError(ArchiveFault::NotFound,
                               "no recording " + std::to_string(mark.recordingId));
        }
    }
    SqliteStatement s(db_,
                      "INSERT INTO marks (recording_id, from_time, to_time, kind, note, made_by, "
                      "made_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                      action);
    s.Bind(1, mark.recordingId)
        .Bind(2, mark.fromTime)
        .Bind(3, mark.toTime)
        .BindText(4, MarkKindWord(mark.kind))
        .BindBytes(5, mark.note)
        .BindBytes(6, who)
        .Bind(7, Now());
    s.Run();
    // Taken before WriteAudit, whose own insert can replace the last row id.
    const std::int64_t id = sqlite3_last_insert_rowid(db_);
    WriteAudit(who, "mark", mark.recordingId, MarkKindWord(mark.kind), action);
    tx.Commit();
    return id;
}

// Changes the note alone; the mark's kind, times and maker stay. The recording is looked up first
// because audit rows are filed under it, with the mark named in the detail, as in "mark 12".
bool SqliteStore::EditMark(std::int64_t markId, const std::string& note, const std::string& who) {
    RequireSchema();
    const std::string action = "edit";
    SqliteTransaction tx(db_, true, action);
    std::int64_t recording = 0;
    {
        SqliteStatement s(db_, "SELECT recording_id FROM marks WHERE id = ?1", action);
        s.Bind(1, markId);
        if (!s.Step())
            return false;
        recording = s.Int(0);
    }
    SqliteStatement s(db_, "UPDATE marks SET note = ?1 WHERE id = ?2", action);
    s.BindBytes(1, note).Bind(2, markId);
    s.Run();
    WriteAudit(who, "edit mark", recording, "mark " + std::to_string(markId), action);
    tx.Commit();
    return true;
}

// The kind is read before the delete so that the audit detail can still give it: mark 12 is logged
// as "mark 12 " followed by its stored kind word. An unknown mark returns false.
bool SqliteStore::RemoveMark(std::int64_t markId, const std::string& who) {
    RequireSchema();
    const std::string action = "remove from";
    SqliteTransaction tx(db_, true, action);
    std::int64_t recording = 0;
    std::string kind;
    {
        SqliteStatement s(db_, "SELECT recording_id, kind FROM marks WHERE id = ?1", action);
        s.Bind(1, markId);
        if (!s.Step())
            return false;
        recording = s.Int(0);
        kind = s.Bytes(1);
    }
    SqliteStatement s(db_, "DELETE FROM marks WHERE id = ?1", action);
    s.Bind(1, markId);
    s.Run();
    WriteAudit(who, "remove mark", recording, "mark " + std::to_string(markId) + " " + kind,
               action);
    tx.Commit();
    return true;
}

// Collects problems instead of stopping at the first: the file's structure, then the recordings
// one by one. A read that itself fails still throws and ends the run.
std::vector<VerifyProblem> SqliteStore::Verify() {
    RequireSchema();
    std::vector<VerifyProblem> problems;
    {
        SqliteStatement check(db_, "PRAGMA quick_check", "read");
        // quick_check answers with the single row "ok" when it finds nothing, and otherwise with
        // rows describing what is wrong. These concern the file and not a recording, hence the id
        // 0.
        while (check.Step()) {
            const std::string line = check.Bytes(0);
            if (line != "ok")
                problems.push_back({0, "the archive file is damaged: " + line});
        }
    }
    SqliteTransaction tx(db_, false, "read");
    // Schema 1 has no kind and live_token, so constants take their places and columns 5 and 6 stay
    // valid for the loop below.
    SqliteStatement s(db_,
                      std::string("SELECT r.id, r.sha256, r.file_bytes, r.sample_count, "
                                  "(SELECT count(*) FROM samples WHERE recording_id = r.id), ") +
                          (version_ >= 2 ? "r.kind, r.live_token" : "'download', NULL") +
                          " FROM recordings r ORDER BY r.id",
                      "read");
    while (s.Step()) {
        const std::vector<std::uint8_t> bytes = s.ByteVector(2);
        // A live recording is known by its header and its token.
        const bool live = RecordingKindOf(s.Bytes(5)) == RecordingKind::Live;
        // A recording gets one problem at most: when the hash is wrong, the sample count is not
        // compared.
        if ((live ? LiveSha256(bytes, s.Bytes(6)) : Sha256Hex(bytes)) != s.Bytes(1)) {
            problems.push_back({s.Int(0), "the bytes no longer match their SHA-256"});
        } else if (s.Int(3) != s.Int(4)) {
            problems.push_back({s.Int(0), "the sample rows are not whole"});
        }
    }
    tx.Commit();
    return problems;
}

// Gives the trail of one recording, or the whole trail without an id, in the order of the audit
// ids. The query names no other table, so a removed recording can still be asked for.
std::vector<AuditEntry> SqliteStore::Audit(std::optional<std::int64_t> id) {
    RequireSchema();
    SqliteStatement s(db_,
                      id ? "SELECT id, at, who, action, recording_id, detail FROM audit "
                           "WHERE recording_id = ?1 ORDER BY id"
                         : "SELECT id, at, who, action, recording_id, detail FROM audit "
                           "ORDER BY id",
                      "read");
    // Only the text with a WHERE holds ?1; binding it to the other one would fail.
    if (id)
        s.Bind(1, *id);
    std::vector<AuditEntry> entries;
    while (s.Step()) {
        entries.push_back(
            AuditEntry{s.Int(0), s.Int(1), s.Bytes(2), s.Bytes(3), s.Int(4), s.Bytes(5)});
    }
    return entries;
}

// Gives time and value pairs in their stored order. An unknown id gives an empty list, just as a
// recording without samples does.
std::vector<std::pair<std::int64_t, double>> SqliteStore::Samples(std::int64_t id) {
    RequireSchema();
    SqliteStatement s(db_, "SELECT at, value FROM samples WHERE recording_id = ?1 ORDER BY seq",
                      "read");
    s.Bind(1, id);
    std::vector<std::pair<std::int64_t, double>> rows;
    while (s.Step())
        rows.emplace_back(s.Int(0), s.Real(1));
    return rows;
}

}  // namespace tessaro::archive
