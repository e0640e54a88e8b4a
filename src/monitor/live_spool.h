#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "archive/archive_types.h"

namespace tessaro {

// One thing a live recording sends to the archive: its start, or one of its batches.
struct LiveEntry {
    struct Append {
        std::string token;
        archive::LiveBatch batch;
    };
    std::variant<archive::LiveStart, Append> what;

    [[nodiscard]] const std::string& Token() const;
};

// The entries that wait for the archive, in a file of their own, one line each, forced to the
// disk as they are added: a run that is killed leaves them for the next one. A line cut short by
// the kill is left out when the file is read.
class LiveSpool {
public:
    explicit LiveSpool(std::filesystem::path path) : path_(std::move(path)) {}
    ~LiveSpool();
    LiveSpool(const LiveSpool&) = delete;
    LiveSpool& operator=(const LiveSpool&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
    // Appends the entry and forces the file to the disk; false with `error` when it cannot.
    bool Add(const LiveEntry& entry, std::string& error);
    // Removes the file: everything in it reached the archive.
    bool Clear(std::string& error);

    // The entries a spool file holds, in order; the reason in `error` for a file that cannot be
    // read or holds a damaged line (the entries before it are given).
    [[nodiscard]] static std::vector<LiveEntry> Read(const std::filesystem::path& path,
                                                     std::string& error);
    // One entry as its line (without the line end), and back.
    [[nodiscard]] static std::string Line(const LiveEntry& entry);
    [[nodiscard]] static std::optional<LiveEntry> Parse(const std::string& line);

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
};

// Where live recordings wait while the archive cannot be reached: $XDG_DATA_HOME/Tessaro/live-spool
// (~/.local/share without it; the working folder without both).
[[nodiscard]] std::filesystem::path DefaultLiveSpoolFolder();
// A spool file of one run: `who`, the serial number's letters and digits, the time and a random
// tail, so two runs never share one.
[[nodiscard]] std::string LiveSpoolName(const std::string& who, const std::string& serial);

}  // namespace tessaro
