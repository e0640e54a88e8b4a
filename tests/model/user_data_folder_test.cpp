#include "model/user_data_folder.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "../support/test_platform.h"

namespace tessaro {
namespace {

// Sets (or, for nullptr, removes) a variable for one test and puts the old value back.
class EnvironmentGuard {
public:
    EnvironmentGuard(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        Put(value);
    }
    ~EnvironmentGuard() { Put(old_ ? old_->c_str() : nullptr); }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    void Put(const char* value) {
        if (value != nullptr) {
            test::SetEnvironment(name_, value);
        } else {
            test::UnsetEnvironment(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserDataFolder, FollowsTheBaseDirectoryRules) {
    struct Case {
        const char* xdg;
        const char* home;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"/srv/data", "/home/ann", "/srv/data"},
        // A relative XDG_DATA_HOME is ignored, not taken from the working folder.
        {"data", "/home/ann", "/home/ann/.local/share"},
        {nullptr, "/home/ann", "/home/ann/.local/share"},
        {"", "/home/ann", "/home/ann/.local/share"},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "relative", std::nullopt},
    };
    for (const Case& c : cases) {
        EnvironmentGuard xdg("XDG_DATA_HOME", c.xdg);
        EnvironmentGuard home("HOME", c.home);
        const auto folder = UserDataFolder();
        ASSERT_EQ(folder.has_value(), c.folder.has_value()) << (c.xdg ? c.xdg : "-");
        if (folder)
            EXPECT_EQ(folder->string(), *c.folder);
    }
}

}  // namespace
}  // namespace tessaro
