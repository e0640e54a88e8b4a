#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

namespace tessaro {

// Appends live readings to a CSV file (`Time,Reading,Unit,Event`), one line each, so a run
// that is killed keeps every line but those of the last seconds: each line is handed to the
// system at once and forced to the disk at least every `syncSeconds`. A file that already
// holds lines is continued, not rewritten; its header is written once.
class ReadingLog {
public:
    ReadingLog() = default;
    ~ReadingLog();
    ReadingLog(const ReadingLog&) = delete;
    ReadingLog& operator=(const ReadingLog&) = delete;

    // Opens (or creates) `path`; false with `error` when it cannot.
    bool Open(const std::filesystem::path& path, std::string& error);
    // False with `error` once writing fails (a full disk); later lines are tried again.
    bool Reading(std::time_t time, double value, int decimals, const std::string& unit,
                 std::string& error);
    bool Event(std::time_t time, const std::string& text, std::string& error);
    // Forces what was written to the disk now (also done by the destructor).
    bool Sync(std::string& error);
    void SetSyncSeconds(int seconds) { syncSeconds_ = seconds; }

private:
    bool Line(std::time_t time, const std::string& text, std::string& error);

    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::time_t lastSync_ = 0;
    int syncSeconds_ = 10;
};

}  // namespace tessaro
