#pragma once

#include <cstdio>
#include <string>

namespace tessaro::cli {

// A one-line progress bar on a terminal. When the stream is not a terminal it stays silent, so
// scripts and logs never see carriage returns.
class ProgressBar {
public:
    ProgressBar(std::FILE* stream, std::string label);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // `percent` 0..100 and a short detail such as "80%(20/25)".
    void Update(int percent, const std::string& detail);
    // Ends the line (if anything was drawn).
    void Finish();

    [[nodiscard]] bool Active() const { return active_; }

private:
    std::FILE* stream_;
    std::string label_;
    bool active_ = false;
    bool drawn_ = false;
    int lastPercent_ = -1;
};

}  // namespace tessaro::cli
