#pragma once

// The throw-away PostgreSQL server of the archive tests: started from initdb on a Unix socket
// where that can be had; the Windows build has none, and its archive tests run on SQLite alone.
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include "pg_server_win.h"
#else
#include "pg_server_posix.h"
#endif

namespace tessaro::test {

// Whether the PostgreSQL tests must run rather than be skipped (CI=true).
inline bool PgRequired() {
    const char* ci = std::getenv("CI");
    return PgServer::kAvailable && ci != nullptr && std::string(ci) == "true";
}

}  // namespace tessaro::test
