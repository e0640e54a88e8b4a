#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tessaro {

// One recording as a meter holds it: the meter's serial number, when the recording started
// (device time) and how many samples it holds.
struct RecordingId {
    std::string serial;
    std::uint32_t startTime = 0;
    std::uint32_t count = 0;
    friend bool operator==(const RecordingId&, const RecordingId&) = default;
};

// The last recording this program downloaded and kept from each meter, so that writing new
// parameters (which erases the meter's recording) asks only about samples not yet kept. Kept in
// a small file beside the settings, so the windows and the command-line tool agree; without a
// file it lasts as long as the object.
class DownloadMemory {
public:
    // The file of this user: "Tessaro Communication Tool.downloads" in the settings' folder
    // (Calbrin/RXB_ENU under the configuration folder). Empty when no such folder is known.
    [[nodiscard]] static std::filesystem::path DefaultFile();

    // Remembers in memory only.
    DownloadMemory() = default;
    // Remembers in `file` (empty: in memory only).
    explicit DownloadMemory(std::filesystem::path file) : file_(std::move(file)) {}

    [[nodiscard]] const std::filesystem::path& File() const { return file_; }

    // Whether `recording` is the one last kept from its meter.
    [[nodiscard]] bool WasKept(const RecordingId& recording) const;
    // Notes `recording` as the one last kept from its meter. False when the file could not be
    // written (the memory then holds it for this run only), with `error` saying why.
    bool Kept(const RecordingId& recording, std::string* error = nullptr);

    // Meters remembered at most; the oldest goes first.
    static constexpr std::size_t kMostMeters = 64;

private:
    [[nodiscard]] std::vector<RecordingId> Load() const;

    std::filesystem::path file_;
    // What this run kept, for a file that is missing or cannot be written.
    std::vector<RecordingId> kept_;
};

}  // namespace tessaro
