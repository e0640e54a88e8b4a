#pragma once

// The Windows half of a test's private settings: there the program's settings are a key under
// HKEY_CURRENT_USER, which every test of a run shares (one registry for the whole Wine prefix or
// user), so one test's settings, or its clean-up, would reach the tests running beside it.
// While this lives, HKEY_CURRENT_USER of this process is a fresh key of its own, as
// QSettings::setPath gives a folder of its own to the settings files elsewhere.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include <gtest/gtest.h>
#endif

namespace tessaro::test {

#ifdef _WIN32
class PrivateUserRegistry {
public:
    PrivateUserRegistry() {
        static int made = 0;
        name_ = L"Software\\Tessaro tests\\" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(++made);
        // Opened before the override: the real HKEY_CURRENT_USER holds the private key.
        ::RegOpenKeyExW(HKEY_CURRENT_USER, nullptr, 0, KEY_ALL_ACCESS, &user_);
        if (::RegCreateKeyExW(user_, name_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                              nullptr) != ERROR_SUCCESS ||
            ::RegOverridePredefKey(HKEY_CURRENT_USER, key_) != ERROR_SUCCESS)
            ADD_FAILURE() << "no private registry key for the test's settings";
    }
    ~PrivateUserRegistry() {
        ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        if (key_ != nullptr)
            ::RegCloseKey(key_);
        if (user_ != nullptr) {
            ::RegDeleteTreeW(user_, name_.c_str());
            ::RegCloseKey(user_);
        }
    }
    PrivateUserRegistry(const PrivateUserRegistry&) = delete;
    PrivateUserRegistry& operator=(const PrivateUserRegistry&) = delete;

private:
    std::wstring name_;
    HKEY user_ = nullptr;
    HKEY key_ = nullptr;
};
#else
// Elsewhere the settings are files, made private by QSettings::setPath.
class PrivateUserRegistry {};
#endif

}  // namespace tessaro::test
