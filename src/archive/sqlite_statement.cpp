/*
 * Wraps SQLite's C calls so that a failed prepare, bind, step or exec becomes an ArchiveError. A
 * statement is prepared in its constructor, bound by parameter number, stepped row by row, read by
 * column and finalized with the object; a transaction object brackets several of them. Both keep
 * the action words they were given, which ThrowSqlite puts into the message when a right is
 * lacking. The database handle is borrowed and must outlive them.
 */
#include "archive/sqlite_statement.h"

#include <sqlite3.h>

#include "archive/archive_store.h"
#include "archive/archive_types.h"

namespace tessaro::archive {

void ThrowSqlite(sqlite3* db, int rc, const std::string& action) {
    // Taken before anything else runs on the handle, since a later SQLite call could replace the
    // message.
    const std::string detail = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // The low byte is the primary code, so extended codes share its case: 517, a form of
    // SQLITE_BUSY, gives 517 & 0xFF = 5, which is SQLITE_BUSY itself.
    switch (rc & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            throw ArchiveError(
                ArchiveFault::Busy,
                "the archive is in use by another program; try again later (" + detail + ")");
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            throw ArchiveError(ArchiveFault::NoRight, NoRightMessage(action) + " (" + detail + ")");
        case SQLITE_CORRUPT:
            throw ArchiveError(ArchiveFault::Damaged,
                               "the archive file is damaged (" + detail + ")");
        case SQLITE_NOTADB:
            throw ArchiveError(ArchiveFault::NotAnArchive,
                               "the file is not an archive (" + detail + ")");
        case SQLITE_FULL:
            throw ArchiveError(ArchiveFault::Failed,
                               "the disk is full; nothing was changed (" + detail + ")");
        default:
            throw ArchiveError(ArchiveFault::Failed, "the archive failed: " + detail);
    }
}

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql, std::string action)
    : db_(db), action_(std::move(action)) {
    // The length is passed, so the view needs no terminating zero.
    const int rc =
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        ThrowSqlite(db_, rc, action_);
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

namespace {

void Check(sqlite3* db, int rc, const std::string& action) {
    if (rc != SQLITE_OK)
        ThrowSqlite(db, rc, action);
}

}  // namespace

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    Check(db_, sqlite3_bind_int64(stmt_, index, value), action_);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::optional<double> value) {
    if (!value)
        return BindNull(index);
    Check(db_, sqlite3_bind_double(stmt_, index, *value), action_);
    return *this;
}

SqliteStatement& SqliteStatement::BindBytes(int index, std::string_view bytes) {
    // A null pointer would bind NULL, not an empty BLOB.
    static const char kEmpty = 0;
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary such as a
    // SearchKey result may be passed.
    Check(db_,
          sqlite3_bind_blob64(stmt_, index, bytes.empty() ? &kEmpty : bytes.data(), bytes.size(),
                              SQLITE_TRANSIENT),
          action_);
    return *this;
}

SqliteStatement& SqliteStatement::BindText(int index, std::string_view text) {
    Check(
        db_,
        sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
        action_);
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    Check(db_, sqlite3_bind_null(stmt_, index), action_);
    return *this;
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    ThrowSqlite(db_, rc, action_);
}

// Makes the statement ready to run again with its parameters back at NULL, so a loop must bind
// each one anew.
void SqliteStatement::Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double SqliteStatement::Real(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::optional<double> SqliteStatement::OptionalReal(int column) const {
    if (IsNull(column))
        return std::nullopt;
    return Real(column);
}

std::string SqliteStatement::Bytes(int column) const {
    const void* data = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    // SQLite gives a null pointer for a zero-length BLOB as well as for NULL, so both read as an
    // empty string. The bytes are copied below because the pointer dies with the next step or the
    // finalize.
    if (data == nullptr || size <= 0)
        return {};
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::vector<std::uint8_t> SqliteStatement::ByteVector(int column) const {
    const void* data = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    if (data == nullptr || size <= 0)
        return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

void ExecSqlite(sqlite3* db, const char* sql, const std::string& action) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message is freed unread; ThrowSqlite asks the handle for it.
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        ThrowSqlite(db, rc, action);
}

SqliteTransaction::SqliteTransaction(sqlite3* db, bool immediate, std::string action)
    : db_(db), action_(std::move(action)) {
    ExecSqlite(db_, immediate ? "BEGIN IMMEDIATE" : "BEGIN", action_);
}

SqliteTransaction::~SqliteTransaction() {
    // A failed COMMIT leaves open_ true, so it is rolled back here too. The result is ignored, as
    // a destructor must not throw.
    if (open_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::Commit() {
    ExecSqlite(db_, "COMMIT", action_);
    open_ = false;
}

}  // namespace tessaro::archive
