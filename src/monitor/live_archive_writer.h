#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive/archive_types.h"
#include "monitor/live_spool.h"

namespace tessaro::archive {
class ArchiveStore;
}

namespace tessaro {

// Hands live recordings to the archive in order. While the archive cannot take them (a server
// that went away, a locked file, a full disk) the starts and batches wait in a spool file, forced
// to the disk, and are sent on, in order, as soon as it answers again; the archive takes an entry
// sent twice once, so a kill between sending and clearing the spool doubles nothing. Spool files
// an earlier run left in the folder are sent first.
class LiveArchiveWriter {
public:
    using Opener = std::function<std::unique_ptr<archive::ArchiveStore>()>;

    // `open` reaches the archive (throwing ArchiveError when it cannot); the spool file is
    // `spoolFolder`/`spoolName`.
    LiveArchiveWriter(Opener open, std::filesystem::path spoolFolder, const std::string& spoolName);
    ~LiveArchiveWriter();
    LiveArchiveWriter(const LiveArchiveWriter&) = delete;
    LiveArchiveWriter& operator=(const LiveArchiveWriter&) = delete;

    // False when the entry could be neither sent nor spooled (it is still held in memory and
    // tried again with the next one); the messages say why.
    bool Send(LiveEntry entry);
    // Sends what waits, now.
    void Retry();

    [[nodiscard]] std::size_t Waiting() const { return waiting_.size(); }
    // The archive's id of a live recording, once it has one.
    [[nodiscard]] std::optional<std::int64_t> IdOf(const std::string& token) const;
    [[nodiscard]] const std::filesystem::path& SpoolPath() const { return spool_.Path(); }
    // What happened worth saying since the last call, one line each.
    [[nodiscard]] std::vector<std::string> TakeMessages();

private:
    enum class Sent { Done, Failed, Dropped };
    Sent SendOne(const LiveEntry& entry);
    void Drain();
    void Say(std::string message);

    Opener open_;
    std::unique_ptr<archive::ArchiveStore> store_;
    LiveSpool spool_;
    std::vector<std::filesystem::path> leftovers_;  // earlier runs' spool files, sent first
    std::deque<LiveEntry> waiting_;                 // in the spool (or failing to get there)
    std::size_t spooled_ = 0;                       // how many of `waiting_` the spool file holds
    std::map<std::string, std::int64_t> ids_;
    std::map<std::string, archive::LiveStart> starts_;  // the recordings still open
    std::set<std::string> startsInSpool_;               // whose start the spool file holds
    std::vector<std::string> messages_;
    std::string lastFailure_;
};

}  // namespace tessaro
