#pragma once

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace tessaro::test {

// Switches LC_NUMERIC to an installed locale whose printf writes a decimal comma, as a user's
// desktop session can; the previous setting comes back when the guard goes. active() is false
// when the system has no such locale, so a test can skip instead of passing by accident.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = current != nullptr ? current : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            if (std::setlocale(LC_NUMERIC, name) == nullptr)
                continue;
            char text[16] = {};
            std::snprintf(text, sizeof text, "%.1f", 2.5);
            if (std::strcmp(text, "2,5") == 0) {
                active_ = true;
                return;
            }
        }
        std::setlocale(LC_NUMERIC, saved_.c_str());
    }
    ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    [[nodiscard]] bool active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

}  // namespace tessaro::test
