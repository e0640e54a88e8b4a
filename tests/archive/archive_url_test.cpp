#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "archive/archive_url.h"

namespace tessaro::test {
namespace {

using archive::ArchiveEngine;
using archive::ParseArchiveUrl;

TEST(ArchiveUrl, NamesTheEngineAndWhere) {
    const struct {
        const char* text;
        ArchiveEngine engine;
        const char* path;
    } cases[] = {
        {"sqlite:/data/a.sqlite", ArchiveEngine::Sqlite, "/data/a.sqlite"},
        {"sqlite:rel/a.sqlite", ArchiveEngine::Sqlite, "rel/a.sqlite"},
        {"sqlite:///data/a.sqlite", ArchiveEngine::Sqlite, "/data/a.sqlite"},
        {"postgresql://db.example/noise?sslmode=require", ArchiveEngine::Postgres, ""},
        {"postgres://user@db.example:5433/noise", ArchiveEngine::Postgres, ""},
        {"postgresql:///noise?host=/run/postgresql&service=team", ArchiveEngine::Postgres, ""},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseArchiveUrl(c.text);
        ASSERT_TRUE(parsed.url) << c.text << ": " << parsed.error;
        EXPECT_EQ(parsed.url->engine, c.engine);
        EXPECT_EQ(parsed.url->path.string(), c.path);
        if (c.engine == ArchiveEngine::Postgres) {
            EXPECT_EQ(parsed.url->conninfo, c.text);
        }
    }
}

TEST(ArchiveUrl, RefusesAPasswordWithoutRepeatingIt) {
    // Also a password libpq would not use, as a later empty one overrides it: the URL is kept
    // in the settings and shown as it is written.
    for (const char* text : {"postgresql://kim:s3cr3t@db.example/noise",
                             "postgresql://db.example/noise?password=s3cr3t",
                             "postgresql://db.example/noise?password=s3cr3t&password=",
                             "postgresql://kim:s3cr3t@db.example/noise?password=",
                             "postgresql://db.example/noise?pass%77ord=s3cr3t&password="}) {
        const auto parsed = ParseArchiveUrl(text);
        EXPECT_FALSE(parsed.url) << text;
        EXPECT_THAT(parsed.error, ::testing::HasSubstr("password"));
        EXPECT_THAT(parsed.error, ::testing::HasSubstr(".pgpass"));
        EXPECT_THAT(parsed.error, ::testing::Not(::testing::HasSubstr("s3cr3t")));
    }
    // Refused for another reason before the password is looked at: libpq's own message quotes
    // the whole URL or the value at fault, and a mistyped scheme is repeated in the message.
    for (const char* text :
         {"postgresql://kim:s3cr3t@[::1/noise", "postgresql://kim:s3cr3t@db.example/noise?sslmode",
          "postgresql://kim:s3%zcr3t@db.example/noise",
          "postgresq://kim:s3cr3t@db.example/noise"}) {
        const auto parsed = ParseArchiveUrl(text);
        EXPECT_FALSE(parsed.url) << text;
        EXPECT_FALSE(parsed.error.empty()) << text;
        EXPECT_THAT(parsed.error, ::testing::Not(::testing::HasSubstr("s3cr3t")));
        EXPECT_THAT(parsed.error, ::testing::Not(::testing::HasSubstr("s3%zcr3t")));
    }
    EXPECT_THAT(ParseArchiveUrl("postgresql://kim:s3cr3t@[::1/noise").error,
                ::testing::HasSubstr("postgresql://kim:****@[::1/noise"));
}

TEST(ArchiveUrl, RefusesWhatItCannotRead) {
    for (const char* text : {"", "sqlite:", "mysql://x/y", "/plain/path.sqlite",
                             "postgresql://db.example/noise?nosuchoption=1"}) {
        const auto parsed = ParseArchiveUrl(text);
        EXPECT_FALSE(parsed.url) << text;
        EXPECT_FALSE(parsed.error.empty()) << text;
    }
}

TEST(ArchiveUrl, TheDefaultArchiveLivesInTheUsersDataFolder) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string keep = saved != nullptr ? saved : "";
    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(archive::DefaultArchiveUrl().text, "sqlite:/srv/data/Tessaro/archive.sqlite");
    if (saved != nullptr)
        ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace tessaro::test
