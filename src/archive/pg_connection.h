#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace tessaro::archive {

// The values of one statement, sent apart from its text: numbers as text, bytes as binary.
class PgParams {
public:
    PgParams& Add(std::int64_t value);
    PgParams& Add(std::optional<double> value);
    PgParams& AddText(std::string_view text);
    PgParams& AddBytes(std::string_view bytes);
    PgParams& AddNull();

    [[nodiscard]] int Count() const { return static_cast<int>(values_.size()); }
    [[nodiscard]] std::vector<const char*> Values() const;
    [[nodiscard]] const std::vector<int>& Lengths() const { return lengths_; }
    [[nodiscard]] const std::vector<int>& Formats() const { return formats_; }

private:
    std::vector<std::optional<std::string>> values_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
};

// A result in binary form; columns are read by the type the statement casts them to.
class PgResult {
public:
    explicit PgResult(pg_result* result) : result_(result) {}
    ~PgResult();
    PgResult(PgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    [[nodiscard]] int Rows() const;
    [[nodiscard]] bool IsNull(int row, int column) const;
    [[nodiscard]] std::int64_t Int8(int row, int column) const;  // bigint
    [[nodiscard]] double Float8(int row, int column) const;      // double precision
    [[nodiscard]] std::optional<double> OptionalFloat8(int row, int column) const;
    [[nodiscard]] std::string Bytes(int row, int column) const;  // bytea or text
    [[nodiscard]] bool Bool(int row, int column) const;

private:
    pg_result* result_;
};

// One connection to the archive's server.
class PgConnection {
public:
    // Throws Unreachable with libpq's reason when the server cannot be reached or refuses us.
    explicit PgConnection(const std::string& conninfo);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs a statement with bound values; throws ArchiveError as the server's SQLSTATE says
    // (`action` names what the user was doing, for a refused right).
    PgResult Exec(const char* sql, const PgParams& params, const std::string& action);
    PgResult Exec(const char* sql, const std::string& action) { return Exec(sql, {}, action); }
    // Runs several statements of our own (no values in them), e.g. the schema.
    void ExecScript(const char* sql, const std::string& action);
    // COPY ... FROM STDIN with `data` (text format, our own numbers only) in one message.
    void CopyIn(const char* sql, const std::string& data, const std::string& action);

    [[nodiscard]] pg_conn* Raw() const { return conn_; }

private:
    [[noreturn]] void Throw(pg_result* result, const std::string& action);

    pg_conn* conn_ = nullptr;
};

// BEGIN ... COMMIT, rolled back unless committed. A connection that went away rolls back on
// the server.
class PgTransaction {
public:
    PgTransaction(PgConnection& connection, const std::string& action);
    ~PgTransaction();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;
    void Commit();

private:
    PgConnection& connection_;
    std::string action_;
    bool open_ = true;
};

}  // namespace tessaro::archive
