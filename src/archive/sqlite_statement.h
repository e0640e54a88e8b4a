#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tessaro::archive {

// Throws the ArchiveError for an SQLite result code `rc`; `action` names what the user was
// doing in the words of NoRightMessage ("add to", "edit"...).
[[noreturn]] void ThrowSqlite(sqlite3* db, int rc, const std::string& action);

// One prepared statement, finalized with the object. Values are bound, never spliced.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql, std::string action);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, std::optional<double> value);
    // Bytes, kept as a BLOB whatever they hold.
    SqliteStatement& BindBytes(int index, std::string_view bytes);
    SqliteStatement& BindText(int index, std::string_view text);
    SqliteStatement& BindNull(int index);

    // True while there is a row; false once done.
    bool Step();
    void Reset();
    void Run() {
        while (Step()) {
        }
    }

    [[nodiscard]] bool IsNull(int column) const;
    [[nodiscard]] std::int64_t Int(int column) const;
    [[nodiscard]] double Real(int column) const;
    [[nodiscard]] std::optional<double> OptionalReal(int column) const;
    [[nodiscard]] std::string Bytes(int column) const;
    [[nodiscard]] std::vector<std::uint8_t> ByteVector(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::string action_;
};

// A transaction rolled back unless committed. An immediate one takes the write lock at once,
// so two writers queue on the busy timeout instead of failing halfway.
class SqliteTransaction {
public:
    SqliteTransaction(sqlite3* db, bool immediate, std::string action);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void Commit();

private:
    sqlite3* db_;
    std::string action_;
    bool open_ = true;
};

// Runs SQL of our own (no values in it).
void ExecSqlite(sqlite3* db, const char* sql, const std::string& action);

}  // namespace tessaro::archive
