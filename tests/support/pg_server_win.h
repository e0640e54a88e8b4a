#pragma once

// The Windows build's stand-in for the throw-away PostgreSQL server (include pg_server.h): the
// server is started from initdb and pg_ctl on a Unix socket as an unprivileged user, none of
// which the Windows build under Wine has. The PostgreSQL cases are not instantiated there; this
// only lets the shared fixture compile.
#include <string>

namespace tessaro::test {

class PgServer {
public:
    static constexpr bool kAvailable = false;

    static PgServer& Shared() {
        static PgServer server;
        return server;
    }

    [[nodiscard]] bool Running() const { return false; }
    [[nodiscard]] const std::string& Why() const { return why_; }
    [[nodiscard]] const std::string& SuperUser() const { return why_; }
    [[nodiscard]] std::string Url(const std::string&, const std::string& = {}) const { return {}; }
    [[nodiscard]] std::string Conninfo(const std::string&, const std::string& = {}) const {
        return {};
    }
    std::string NewDatabase() { return {}; }
    std::string Sql(const std::string&, const std::string&) const { return why_; }
    std::string Value(const std::string&, const std::string&) const { return {}; }
    bool Stop() { return false; }
    bool Start() { return false; }

private:
    std::string why_ = "no throw-away PostgreSQL server in the Windows build";
};

}  // namespace tessaro::test
