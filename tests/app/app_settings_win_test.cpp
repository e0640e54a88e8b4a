// On Windows the settings are the per-user registry key the first program used, with the
// numbers as DWORD values, so a user's settings carry over.
#include <windows.h>

#include <optional>
#include <string>

#include <QSettings>

#include <gtest/gtest.h>

#include "app/app_settings.h"
#include "ui_base/app_state.h"

namespace tessaro {
namespace {

const wchar_t* const kKey = L"Software\\Calbrin\\RXB_ENU\\Tessaro Communication Tool";

// Removes the program's key before and after the test (the test prefix's registry).
class RegistryKey {
public:
    RegistryKey() { Remove(); }
    ~RegistryKey() { Remove(); }
    static void Remove() { ::RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
};

std::optional<DWORD> Dword(const wchar_t* section, const wchar_t* name) {
    const std::wstring key = std::wstring(kKey) + L"\\" + section;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value,
                       &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

TEST(AppSettingsWindows, LiveInTheUsersRegistryKey) {
    RegistryKey clean;
    const auto settings = OpenAppSettings();
    EXPECT_EQ(settings->format(), QSettings::NativeFormat);
    EXPECT_EQ(settings->fileName().toStdString(),
              "\\HKEY_CURRENT_USER\\Software\\Calbrin\\RXB_ENU\\Tessaro Communication Tool");
}

TEST(AppSettingsWindows, NumbersAreWrittenAsDwordsAndReadBack) {
    RegistryKey clean;
    AppState app;
    app.Cx = 1234;
    app.Cy = 567;
    app.MaxN = 20000;
    {
        const auto settings = OpenAppSettings();
        SaveSettings(*settings, app);
    }
    EXPECT_EQ(Dword(L"WINSIZE", L"Cx"), 1234u);
    EXPECT_EQ(Dword(L"WINSIZE", L"Cy"), 567u);
    EXPECT_EQ(Dword(L"READPARAM", L"DevType"), 7u);

    AppState again;
    {
        const auto settings = OpenAppSettings();
        LoadSettings(*settings, again);
    }
    EXPECT_EQ(again.Cx, 1234);
    EXPECT_EQ(again.Cy, 567);
    EXPECT_EQ(again.MaxN, 20000);
}

}  // namespace
}  // namespace tessaro
