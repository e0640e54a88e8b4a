#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/record_data.h"

namespace tessaro {

// The recording the program shows: its bytes laid out as a record file, the decoded record and
// the record file it was read from or saved to. One owner, so a download, the record-file
// flows and the Record view agree on what is current; a refused file leaves it as it was.
class CurrentRecording {
public:
    // Makes `fileBytes` (a record file of `deviceType`) the current recording, decoded.
    void Adopt(std::int32_t deviceType, std::vector<std::uint8_t> fileBytes);
    // Makes a recording already decoded current, with the file bytes it came from (if any).
    void Adopt(RecordData record, std::vector<std::uint8_t> fileBytes);
    // Reads the record file `file` (of whatever meter type it holds) and adopts it. False when
    // the file is refused; the current recording is then left alone.
    [[nodiscard]] bool Open(const std::filesystem::path& file);
    // Adopts a record file's bytes held elsewhere (the archive) as Open takes a file: the magic
    // decides the meter type and no more than the type's largest file is read. False, and the
    // current recording left alone, when the bytes are no record file.
    [[nodiscard]] bool OpenBytes(std::vector<std::uint8_t> fileBytes);

    // The record file of the current recording, in the platform's bytes; empty for none. Saving
    // a download names its file before the recording is adopted.
    void SetPath(std::string path) { path_ = std::move(path); }
    [[nodiscard]] const std::string& Path() const { return path_; }

    // The current recording, valid while Loaded.
    [[nodiscard]] bool Loaded() const { return loaded_; }
    [[nodiscard]] const RecordData& Record() const { return record_; }
    [[nodiscard]] const std::vector<std::uint8_t>& FileBytes() const { return fileBytes_; }

private:
    std::vector<std::uint8_t> fileBytes_;
    RecordData record_;
    bool loaded_ = false;
    std::string path_;
};

}  // namespace tessaro
