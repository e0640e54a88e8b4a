#include "model/user_data_folder.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

class EnvironmentGuard {
public:
    EnvironmentGuard(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        _putenv_s(name_, value);
    }
    ~EnvironmentGuard() { _putenv_s(name_, old_ ? old_->c_str() : ""); }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The archive and the downloads go into the local application data, never into %TEMP%,
// which the system's clean-up empties; an XDG_DATA_HOME that is set (a test run) still wins.
TEST(UserDataFolderWin, TheLocalApplicationDataUnlessXdgIsSet) {
    {
        EnvironmentGuard xdg("XDG_DATA_HOME", "");
        EnvironmentGuard local("LOCALAPPDATA", "C:\\Users\\Ann\\AppData\\Local");
        const auto folder = UserDataFolder();
        ASSERT_TRUE(folder.has_value());
        EXPECT_EQ(folder->wstring(), L"C:\\Users\\Ann\\AppData\\Local");
    }
    {
        EnvironmentGuard xdg("XDG_DATA_HOME", "D:\\run\\data");
        EnvironmentGuard local("LOCALAPPDATA", "C:\\Users\\Ann\\AppData\\Local");
        EXPECT_EQ(UserDataFolder()->wstring(), L"D:\\run\\data");
    }
    {
        EnvironmentGuard xdg("XDG_DATA_HOME", "");
        EnvironmentGuard local("LOCALAPPDATA", "");
        EXPECT_FALSE(UserDataFolder().has_value());
    }
}

}  // namespace
}  // namespace tessaro
