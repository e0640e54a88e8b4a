/*
 * Redraws one terminal line in place: Update returns to its start and overwrites it, and Finish,
 * also run by the destructor, ends it once.
 */
#include "cli/progress_bar.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace tessaro::cli {

ProgressBar::ProgressBar(std::FILE* stream, std::string label)
    : stream_(stream), label_(std::move(label)) {
    // The null test comes first because fileno needs a real stream.
    active_ = stream_ != nullptr && isatty(fileno(stream_)) != 0;
}

ProgressBar::~ProgressBar() {
    Finish();
}

void ProgressBar::Update(int percent, const std::string& detail) {
    if (!active_)
        return;
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    // The same percent is not redrawn, even with a new detail.
    if (percent == lastPercent_ && drawn_)
        return;
    lastPercent_ = percent;
    constexpr int kWidth = 30;
    // Rounds down: 50 gives 15 marks and 99 gives 29, so only 100 fills the bar.
    const int filled = percent * kWidth / 100;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kWidth - filled), '.');
    std::fprintf(stream_, "\r%s [%s] %s", label_.c_str(), bar.c_str(), detail.c_str());
    std::fflush(stream_);
    drawn_ = true;
}

void ProgressBar::Finish() {
    if (active_ && drawn_) {
        std::fputc('\n', stream_);
        std::fflush(stream_);
    }
    drawn_ = false;
}

}  // namespace tessaro::cli
