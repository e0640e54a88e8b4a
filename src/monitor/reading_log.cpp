/*
 * Builds CSV lines for readings and events and appends them to one open file. Reading and Event
 * each format a whole line and pass it to Line, which writes and flushes it and, when the interval
 * has passed, calls Sync. Open must succeed before lines can be written. Failures come back as
 * false with a message.
 */
#include "monitor/reading_log.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "model/atomic_file.h"
#include "monitor/json_text.h"
#include "report/text_export.h"

namespace tessaro {

namespace {

std::string TimeText(std::time_t t) {
    std::string iso = IsoLocalTime(t);
    // "2027-01-03 10:00:00", as the other CSV files of the program write times.
    if (iso.size() >= 19) {
        // Keeps date and time to the second and drops what follows; shorter text is returned
        // unchanged, as resizing it would pad it with null bytes.
        iso.resize(19);
        iso[10] = ' ';
    }
    return iso;
}

}  // namespace

ReadingLog::~ReadingLog() {
    if (file_ != nullptr) {
        // A destructor has no caller to report to, so a failed sync is dropped here.
        std::string ignored;
        Sync(ignored);
        std::fclose(file_);
    }
}

bool ReadingLog::Open(const std::filesystem::path& path, std::string& error) {
    path_ = path;
    file_ = OpenFile(path, "ab");
    if (file_ == nullptr) {
        error = "File:" + path.string() + "\nCan not be saved! (" + std::strerror(errno) + ")";
        return false;
    }
    if (std::ftell(file_) == 0) {
        const char header[] = "Time,Reading,Unit,Event\n";
        if (std::fwrite(header, 1, sizeof header - 1, file_) != sizeof header - 1 ||
            std::fflush(file_) != 0) {
            error = "File:" + path.string() + "\nCan not be saved! (" + std::strerror(errno) + ")";
            return false;
        }
    }
    return true;
}

// The trailing comma leaves the Event column empty: 43.21 with one decimal and unit dB ends in
// ",43.2,dB,".
bool ReadingLog::Reading(std::time_t time, double value, int decimals, const std::string& unit,
                         std::string& error) {
    std::array<char, 64> number{};
    std::snprintf(number.data(), number.size(), "%.*f", decimals, value);
    std::string line;
    AppendCsvField(line, std::string_view(TimeText(time)));
    line += ',';
    line += number.data();
    line += ',';
    AppendCsvField(line, std::string_view(unit));
    line += ",\n";
    return Line(time, line, error);
}

bool ReadingLog::Event(std::time_t time, const std::string& text, std::string& error) {
    std::string line;
    AppendCsvField(line, std::string_view(TimeText(time)));
    // Three commas leave Reading and Unit empty and put the text in the fourth column.
    line += ",,,";
    AppendCsvField(line, std::string_view(text));
    line += '\n';
    return Line(time, line, error);
}

bool ReadingLog::Line(std::time_t time, const std::string& text, std::string& error) {
    if (file_ == nullptr) {
        error = "The reading log is not open";
        return false;
    }
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
        error = "File:" + path_.string() + "\nCan not be saved! (" + std::strerror(errno) + ")";
        // Clears the stream's sticky error flag, so a later line starts afresh.
        std::clearerr(file_);
        return false;
    }
    // `lastSync_` starts at 0, so with present-day times the first line is synced at once. With an
    // interval of 10 and a sync at 100, a line at 105 is only flushed and one at 110 is synced.
    if (time - lastSync_ >= syncSeconds_) {
        // Set before the sync, so a failing disk is tried once per interval and not on every line.
        lastSync_ = time;
        return Sync(error);
    }
    return true;
}

bool ReadingLog::Sync(std::string& error) {
    if (file_ == nullptr)
        return true;
    if (!FlushFileToDisk(file_)) {
        error = "File:" + path_.string() + "\nCan not be saved! (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace tessaro
