#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "test_platform.h"

namespace tessaro::test {

// Sets TZ for the lifetime of the guard and restores the previous zone afterwards, so a test's
// zone never leaks into the next test.
class TzGuard {
public:
    explicit TzGuard(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            previous_ = old;
        SetEnvironment("TZ", zone);
        ReadTimeZone();
    }
    ~TzGuard() {
        if (previous_) {
            SetEnvironment("TZ", previous_->c_str());
        } else {
            UnsetEnvironment("TZ");
        }
        ReadTimeZone();
    }
    TzGuard(const TzGuard&) = delete;
    TzGuard& operator=(const TzGuard&) = delete;

private:
    std::optional<std::string> previous_;
};

}  // namespace tessaro::test
