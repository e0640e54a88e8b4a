#pragma once

// The throw-away PostgreSQL server where the tests can start one: POSIX (include pg_server.h).

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <libpq-fe.h>

#include "child_process.h"

namespace tessaro::test {

// A throw-away PostgreSQL server for the tests: its own data folder under the temporary folder,
// a Unix socket only (no TCP port), run as an unprivileged user (`nobody` when the tests run as
// root, since the server refuses root), stopped when the test program ends. Started once, on
// first use; `Running()` is false with the reason in `Why()` where it cannot start.
class PgServer {
public:
    // Whether the tests can have a server here at all.
    static constexpr bool kAvailable = true;

    static PgServer& Shared() {
        static PgServer server;
        return server;
    }

    [[nodiscard]] bool Running() const { return running_; }
    [[nodiscard]] const std::string& Why() const { return why_; }
    [[nodiscard]] const std::string& SuperUser() const { return superUser_; }

    // A connection URI for `database` as `user` (the server's own superuser when empty).
    [[nodiscard]] std::string Url(const std::string& database, const std::string& user = {}) const {
        return "postgresql:///" + database + "?host=" + socket_.string() +
               "&port=" + std::to_string(kPort) + "&user=" + (user.empty() ? superUser_ : user);
    }
    [[nodiscard]] std::string Conninfo(const std::string& database,
                                       const std::string& user = {}) const {
        return Url(database, user);
    }

    // A new empty database; its name.
    std::string NewDatabase() {
        const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++count_);
        Sql("postgres", "CREATE DATABASE " + name);
        return name;
    }

    // Runs our own SQL as the superuser; the error text, empty on success.
    std::string Sql(const std::string& database, const std::string& sql) const {
        PGconn* conn = PQconnectdb(Conninfo(database).c_str());
        std::string error;
        if (PQstatus(conn) != CONNECTION_OK) {
            error = PQerrorMessage(conn);
        } else {
            PQsetNoticeProcessor(
                conn, [](void*, const char*) {}, nullptr);
            PGresult* r = PQexec(conn, sql.c_str());
            const ExecStatusType status = PQresultStatus(r);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
                error = PQresultErrorMessage(r);
            PQclear(r);
        }
        PQfinish(conn);
        return error;
    }

    // The first column of the first row of a query, as text.
    std::string Value(const std::string& database, const std::string& sql) const {
        PGconn* conn = PQconnectdb(Conninfo(database).c_str());
        std::string value;
        if (PQstatus(conn) == CONNECTION_OK) {
            PGresult* r = PQexec(conn, sql.c_str());
            if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
                value = PQgetvalue(r, 0, 0);
            PQclear(r);
        }
        PQfinish(conn);
        return value;
    }

    // Stops the server (clients see it go away) and starts it again on the same socket, for the
    // tests of a server that is away for a while. True when it did.
    bool Stop() {
        if (!running_)
            return false;
        const ChildRun stop =
            RunAsServer({Bin("pg_ctl"), "-D", data_.string(), "-m", "fast", "-w", "stop"});
        running_ = stop.code != 0;
        return !running_;
    }
    bool Start() {
        if (running_)
            return true;
        running_ = StartServer();
        return running_;
    }

    ~PgServer() {
        if (running_)
            RunAsServer({Bin("pg_ctl"), "-D", data_.string(), "-m", "immediate", "-w", "stop"});
        std::error_code ec;
        if (!base_.empty())
            std::filesystem::remove_all(base_, ec);
    }
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

private:
    static constexpr int kPort = 5432;

    PgServer() {
        bin_ = BinFolder();
        if (bin_.empty()) {
            why_ =
                "no PostgreSQL server programs (initdb, pg_ctl) found under /usr/lib/postgresql "
                "(install the Debian package postgresql, or set TESSARO_PG_BIN)";
            return;
        }
        base_ =
            std::filesystem::temp_directory_path() / ("tessaro-pg-" + std::to_string(::getpid()));
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
        data_ = base_ / "data";
        socket_ = base_ / "socket";
        std::filesystem::create_directories(socket_, ec);
        ::chmod(base_.c_str(), 0755);
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (nobody == nullptr) {
                why_ = "running as root and there is no user 'nobody' to run the server as";
                return;
            }
            runAs_ = "nobody";
            superUser_ = "nobody";
            std::filesystem::create_directories(data_, ec);
            if (::chown(data_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0 ||
                ::chown(socket_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
                why_ = "cannot give the server's folders to 'nobody'";
                return;
            }
        } else {
            const passwd* me = ::getpwuid(::geteuid());
            superUser_ = me != nullptr ? me->pw_name : "postgres";
        }
        const ChildRun init = RunAsServer({Bin("initdb"), "-D", data_.string(), "-U", superUser_,
                                           "-A", "trust", "-E", "UTF8", "--locale=C", "-N"});
        if (init.code != 0) {
            why_ = "initdb failed: " + init.out + init.err;
            return;
        }
        running_ = StartServer();
    }

    bool StartServer() {
        const std::string options = "-c listen_addresses='' -k " + socket_.string() + " -p " +
                                    std::to_string(kPort) + " -c fsync=off -c max_connections=40";
        const ChildRun start =
            RunAsServer({Bin("pg_ctl"), "-D", data_.string(), "-o", options, "-l",
                         (data_ / "server.log").string(), "-w", "-t", "60", "start"});
        if (start.code != 0) {
            why_ =
                "the server did not start: " + start.out + start.err + Slurp(data_ / "server.log");
            return false;
        }
        return true;
    }

    static std::filesystem::path BinFolder() {
        if (const char* bin = std::getenv("TESSARO_PG_BIN"); bin != nullptr && *bin != '\0')
            return bin;
        std::error_code ec;
        const std::filesystem::path root("/usr/lib/postgresql");
        std::filesystem::path best;
        for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
            if (std::filesystem::exists(entry.path() / "bin" / "initdb", ec))
                best = entry.path() / "bin";
        }
        return best;
    }

    [[nodiscard]] std::string Bin(const char* name) const { return (bin_ / name).string(); }

    ChildRun RunAsServer(std::vector<std::string> args) const {
        if (!runAs_.empty())
            args.insert(args.begin(), {"/usr/sbin/runuser", "-u", runAs_, "--"});
        ChildSetup setup;
        // The server's children must not wait for the test's output files.
        return RunChild(base_, std::move(args), setup);
    }

    std::filesystem::path bin_;
    std::filesystem::path base_;
    std::filesystem::path data_;
    std::filesystem::path socket_;
    std::string runAs_;
    std::string superUser_;
    std::string why_;
    bool running_ = false;
    int count_ = 0;
};

}  // namespace tessaro::test
