/*
 * Holds downloads on disk while the archive cannot take them and feeds them in later. KeepDownload
 * opens the archive, flushes the queue and then adds the new download; if any of these fails in a
 * way that may pass, the new bytes go to Hold. A held file leaves the queue through Flush, either
 * deleted after its add or renamed when refused.
 */
#include "archive/archive_queue.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

#include "archive/sha256.h"
#include "model/atomic_file.h"

namespace tessaro::archive {

namespace {

// Held matches this extension exactly, so a file renamed to end in `.TRec.refused` is no longer
// picked up.
constexpr const char* kHeldExtension = ".TRec";

std::vector<std::uint8_t> ReadWhole(const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(OpenRegularFileForReading(path),
                                                       &std::fclose);
    std::vector<std::uint8_t> bytes;
    if (!in)
        return bytes;
    std::uint8_t chunk[16384];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, in.get())) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    return bytes;
}

}  // namespace

bool ArchiveQueue::Hold(std::span<const std::uint8_t> fileBytes, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        if (error != nullptr)
            *error = "cannot make " + folder_.string() + ": " + ec.message();
        return false;
    }
    const std::filesystem::path path = folder_ / (Sha256Hex(fileBytes) + kHeldExtension);
    // The name is the hash of the content, so an existing file already holds this download.
    if (std::filesystem::exists(path, ec))
        return true;
    return WriteFileAtomically(path, fileBytes, error);
}

std::vector<std::filesystem::path> ArchiveQueue::Held() const {
    std::vector<std::filesystem::path> held;
    std::error_code ec;
    // A folder that does not exist yet sets `ec` and ends the loop at once, giving an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        if (entry.path().extension() == kHeldExtension)
            held.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes it repeatable, by hash and not by download
    // time.
    std::sort(held.begin(), held.end());
    return held;
}

ArchiveQueue::FlushResult ArchiveQueue::Flush(ArchiveStore& store, const std::string& who) {
    FlushResult result;
    // Held returns a finished list, so renaming and removing files here does not disturb a
    // directory walk.
    for (const std::filesystem::path& path : Held()) {
        const std::vector<std::uint8_t> bytes = ReadWhole(path);
        std::error_code ec;
        try {
            (void)store.Add(bytes, {}, who);
        } catch (const ArchiveError& e) {
            // Any other fault ends the flush with this file and the later ones still held; those
            // added before it are already gone from the folder.
            if (e.Fault() != ArchiveFault::BadRecord)
                throw;
            result.refused.emplace_back(path, e.what());
            std::filesystem::rename(path, path.string() + ".refused", ec);
            continue;
        }
        // Removed only after the add has returned. If the removal fails, the next flush finds the
        // same hash in the archive and adds no second copy.
        std::filesystem::remove(path, ec);
        ++result.added;
    }
    return result;
}

KeepOutcome KeepDownload(const ArchiveUrl& url, ArchiveQueue& queue,
                         std::span<const std::uint8_t> fileBytes, const std::string& who) {
    KeepOutcome outcome;
    try {
        auto store = OpenArchive(url, OpenMode::Create);
        (void)queue.Flush(*store, who);
        outcome.added = store->Add(fileBytes, {}, who);
        return outcome;
    } catch (const ArchiveError& e) {
        outcome.message = e.what();
        // Only what a later try may cure is held; a refused right or record stays refused.
        const bool later = e.Fault() == ArchiveFault::Unreachable ||
                           e.Fault() == ArchiveFault::Busy || e.Fault() == ArchiveFault::Failed;
        if (later) {
            std::string error;
            outcome.held = queue.Hold(fileBytes, &error);
            if (outcome.held)
                outcome.message += "; the download is held and added when the archive answers";
            else
                outcome.message += "; the download could not be held either: " + error;
        }
    } catch (const std::exception& e) {
        outcome.message = e.what();
    }
    return outcome;
}

}  // namespace tessaro::archive
