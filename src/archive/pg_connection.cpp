/*
 * Wraps libpq so that the archive code deals in C++ values and ArchiveError. PgParams gathers a
 * statement's parameters, PgConnection::Exec sends them and asks for binary results, and PgResult
 * decodes those by column. Failed statements go through PgConnection::Throw, which picks the fault
 * from the connection state and the SQLSTATE. PgTransaction brackets several calls on one
 * connection and rolls back unless Commit succeeded.
 */
#include "archive/pg_connection.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstring>

#include "archive/archive_store.h"
#include "archive/archive_types.h"
#include "model/byte_order.h"

namespace tessaro::archive {

namespace {

std::string Trimmed(const char* text) {
    std::string s = text != nullptr ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

void IgnoreNotice(void*, const char*) {}

}  // namespace

// Each Add method appends to all three vectors, since libpq reads value, length and format by the
// same index. Format 0 is text, for which libpq ignores the length.
PgParams& PgParams::Add(std::int64_t value) {
    values_.emplace_back(std::to_string(value));
    lengths_.push_back(0);
    formats_.push_back(0);
    return *this;
}

PgParams& PgParams::Add(std::optional<double> value) {
    if (!value)
        return AddNull();
    char text[64];
    // to_chars writes the shortest text that reads back as the same double, and does so whatever
    // the locale, so a decimal comma cannot slip into the parameter.
    const auto end = std::to_chars(text, text + sizeof text, *value).ptr;
    values_.emplace_back(std::string(text, end));
    lengths_.push_back(0);
    formats_.push_back(0);
    return *this;
}

// libpq reads a text parameter up to its first NUL, so a value that may contain one belongs in
// AddBytes.
PgParams& PgParams::AddText(std::string_view text) {
    values_.emplace_back(std::string(text));
    lengths_.push_back(0);
    formats_.push_back(0);
    return *this;
}

PgParams& PgParams::AddBytes(std::string_view bytes) {
    values_.emplace_back(std::string(bytes));
    lengths_.push_back(static_cast<int>(bytes.size()));
    // Format 1 is binary: libpq takes exactly the given length, NULs included.
    formats_.push_back(1);
    return *this;
}

PgParams& PgParams::AddNull() {
    values_.emplace_back(std::nullopt);
    lengths_.push_back(0);
    formats_.push_back(0);
    return *this;
}

// The pointers borrow from values_, so they hold only while this object lives and gets no further
// parameters. A null pointer is sent as SQL NULL.
std::vector<const char*> PgParams::Values() const {
    std::vector<const char*> values;
    values.reserve(values_.size());
    for (const auto& v : values_)
        values.push_back(v ? v->data() : nullptr);
    return values;
}

PgResult::~PgResult() {
    PQclear(result_);
}

int PgResult::Rows() const {
    return PQntuples(result_);
}

bool PgResult::IsNull(int row, int column) const {
    return PQgetisnull(result_, row, column) != 0;
}

// Binary integers arrive with the high byte first: 00 00 00 00 00 00 01 02 gives 258. NULL gives
// 0, and so does any column that is not 8 bytes wide, so a query has to return bigint here, not
// integer.
std::int64_t PgResult::Int8(int row, int column) const {
    if (IsNull(row, column) || PQgetlength(result_, row, column) != 8)
        return 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(PQgetvalue(result_, row, column));
    return static_cast<std::int64_t>((std::uint64_t{LoadBE32(bytes)} << 32) | LoadBE32(bytes + 4));
}

double PgResult::Float8(int row, int column) const {
    // A binary float8 has the same width and byte order as an int8, so its bits are read that way
    // and copied over. NULL reads as 0.0; OptionalFloat8 tells the two apart.
    const std::int64_t bits = Int8(row, column);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::optional<double> PgResult::OptionalFloat8(int row, int column) const {
    if (IsNull(row, column))
        return std::nullopt;
    return Float8(row, column);
}

// Takes the length from libpq, so embedded NULs survive. NULL and an empty value both come back
// empty.
std::string PgResult::Bytes(int row, int column) const {
    if (IsNull(row, column))
        return {};
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

bool PgResult::Bool(int row, int column) const {
    return !IsNull(row, column) && PQgetlength(result_, row, column) == 1 &&
           PQgetvalue(result_, row, column)[0] != 0;
}

PgConnection::PgConnection(const std::string& conninfo) {
    conn_ = PQconnectdb(conninfo.c_str());
    if (conn_ == nullptr)
        throw ArchiveError(ArchiveFault::Failed, "out of memory connecting to the archive");
    if (PQstatus(conn_) != CONNECTION_OK) {
        // Copied before PQfinish, which frees the message. The connection has to be closed here
        // because the destructor does not run when a constructor throws.
        const std::string why = Trimmed(PQerrorMessage(conn_));
        PQfinish(conn_);
        conn_ = nullptr;
        throw ArchiveError(ArchiveFault::Unreachable,
                           "cannot reach the archive server (" + why + ")");
    }
    // CREATE ... IF NOT EXISTS and the like tell notices on stderr; they are no news to a user.
    PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

// Takes over the result, which may be null, and leaves by an exception on every path; callers rely
// on that and have no return after it. The code and message are copied before PQclear frees them.
void PgConnection::Throw(pg_result* result, const std::string& action) {
    const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string code = state != nullptr ? state : "";
    std::string detail = Trimmed(result != nullptr ? PQresultErrorMessage(result) : nullptr);
    if (detail.empty())
        detail = Trimmed(PQerrorMessage(conn_));
    PQclear(result);
    // Tested first, since a lost connection may leave no SQLSTATE at all. Class 08 covers
    // connection exceptions, and 57P codes include a server shutting down.
    if (PQstatus(conn_) != CONNECTION_OK || code.rfind("08", 0) == 0 || code.rfind("57P", 0) == 0) {
        throw ArchiveError(ArchiveFault::Unreachable,
                           "the archive server went away; nothing was changed (" + detail + ")");
    }
    if (code == "42501")
        throw ArchiveError(ArchiveFault::NoRight, NoRightMessage(action) + " (" + detail + ")");
    // Serialization failure, deadlock and lock not available: conflicts with other sessions that a
    // retry may get past.
    if (code == "40001" || code == "40P01" || code == "55P03")
        throw ArchiveError(ArchiveFault::Busy, "the archive is busy; try again (" + detail + ")");
    if (code == "53100")
        throw ArchiveError(ArchiveFault::Failed,
                           "the server's disk is full; nothing was changed (" + detail + ")");
    throw ArchiveError(ArchiveFault::Failed, "the archive server refused: " + detail);
}

PgResult PgConnection::Exec(const char* sql, const PgParams& params, const std::string& action) {
    const std::vector<const char*> values = params.Values();
    // The null types let the server infer each parameter's type from the SQL. The final 1 requests
    // binary results, which the PgResult readers depend on.
    pg_result* result = PQexecParams(conn_, sql, params.Count(), nullptr, values.data(),
                                     params.Lengths().data(), params.Formats().data(), 1);
    const ExecStatusType status = result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        Throw(result, action);
    return PgResult(result);
}

// Unlike Exec, this may hold several statements but takes no parameters. PQexec reports the last
// result, so a script ending in a query that returns rows counts as failed.
void PgConnection::ExecScript(const char* sql, const std::string& action) {
    pg_result* result = PQexec(conn_, sql);
    if (result == nullptr || PQresultStatus(result) != PGRES_COMMAND_OK)
        Throw(result, action);
    PQclear(result);
}

void PgConnection::CopyIn(const char* sql, const std::string& data, const std::string& action) {
    pg_result* start = PQexec(conn_, sql);
    if (start == nullptr || PQresultStatus(start) != PGRES_COPY_IN)
        Throw(start, action);
    PQclear(start);
    if (PQputCopyData(conn_, data.data(), static_cast<int>(data.size())) != 1 ||
        PQputCopyEnd(conn_, nullptr) != 1) {
        Throw(nullptr, action);
    }
    // Sending the data only hands it over; whether the server accepted the rows is known from this
    // result.
    pg_result* end = PQgetResult(conn_);
    if (end == nullptr || PQresultStatus(end) != PGRES_COMMAND_OK)
        Throw(end, action);
    PQclear(end);
    // Drain what is left of the exchange so the connection takes the next statement.
    while (pg_result* more = PQgetResult(conn_))
        PQclear(more);
}

PgTransaction::PgTransaction(PgConnection& connection, const std::string& action)
    : connection_(connection), action_(action) {
    // If BEGIN fails, the constructor throws and no ROLLBACK is sent.
    connection_.Exec("BEGIN", action_);
}

PgTransaction::~PgTransaction() {
    if (open_) {
        // Uses PQexec directly because Exec throws, and an exception leaving a destructor would
        // end the program.
        if (pg_result* r = PQexec(connection_.Raw(), "ROLLBACK"))
            PQclear(r);
    }
}

void PgTransaction::Commit() {
    connection_.Exec("COMMIT", action_);
    // Reached only when COMMIT did not throw; otherwise open_ stays true and the destructor rolls
    // back.
    open_ = false;
}

}  // namespace tessaro::archive
