/*
 * Carries out the windows' archive operations over one store that is opened on first use and kept
 * between calls. Each operation gets it through Store, and a failure is turned into a result with
 * a message instead of an exception. Failures that may concern the connection also drop the store,
 * so the next operation opens it anew. Keep and CheckUrl work over connections of their own.
 */
#include "archive_view/archive_access.h"

#include <utility>

#include "archive/live_recording.h"

namespace tessaro {

using archive::ArchiveError;
using archive::ArchiveFault;
using archive::OpenMode;

namespace {

// Turns a URL that cannot be parsed into a BadUrl error, so that it reaches the callers' catch
// blocks like a failure to open.
archive::ArchiveUrl ParsedOrThrow(const std::string& text) {
    archive::ArchiveUrlParse parse = archive::ParseArchiveUrl(text);
    if (!parse.url)
        throw ArchiveError(ArchiveFault::BadUrl, parse.error);
    return *parse.url;
}

}  // namespace

ArchiveAccess::ArchiveAccess(std::string urlText, std::filesystem::path queueFolder,
                             std::string who)
    : urlText_(std::move(urlText)), queue_(std::move(queueFolder)), who_(std::move(who)) {}

ArchiveAccess::~ArchiveAccess() = default;

// An unchanged URL keeps the open store; a new one drops it, and nothing is opened or checked
// until the next operation.
void ArchiveAccess::SetUrl(std::string urlText) {
    if (urlText == urlText_)
        return;
    urlText_ = std::move(urlText);
    store_.reset();
}

// The mode counts only when no store is held; one already open is returned whatever mode it was
// opened in. The reference is valid until store_ is reset, so callers fetch it anew for each
// operation.
archive::ArchiveStore& ArchiveAccess::Store(OpenMode mode) {
    if (!store_)
        store_ = archive::OpenArchive(ParsedOrThrow(urlText_), mode);
    return *store_;
}

// Called from the ArchiveError handlers; other exceptions carry no fault to judge by, so their
// handlers reset the store directly.
void ArchiveAccess::Forget(const ArchiveError& error) {
    // A missing recording or a refused file says nothing about the connection.
    if (error.Fault() != ArchiveFault::NotFound && error.Fault() != ArchiveFault::BadRecord)
        store_.reset();
}

// An archive that does not exist yet sets missing and leaves error empty, so the caller can tell
// it from one that cannot be read.
ArchiveAccess::Listing ArchiveAccess::List(const archive::ArchiveFilter& filter) {
    Listing listing;
    try {
        listing.rows = Store(OpenMode::Existing).List(filter);
    } catch (const ArchiveError& e) {
        Forget(e);
        if (e.Fault() == ArchiveFault::Missing)
            listing.missing = true;
        else
            listing.error = e.what();
    } catch (const std::exception& e) {
        store_.reset();
        listing.error = e.what();
    }
    return listing;
}

// Fetches the recording, its record bytes and its trail as one result: on any failure the
// recording is empty and error says why. An id that is not there comes back as an empty optional,
// not as an exception, so the store stays open.
ArchiveAccess::Fetched ArchiveAccess::Get(std::int64_t id) {
    Fetched fetched;
    try {
        archive::ArchiveStore& store = Store(OpenMode::Existing);
        fetched.recording = store.Get(id);
        if (!fetched.recording)
            fetched.error = "no recording " + std::to_string(id) + " in the archive";
        // A live recording's samples are rows of the archive: laid out as a record file, it
        // opens as any other while it is no longer than one holds.
        if (fetched.recording && fetched.recording->info.kind == archive::RecordingKind::Live) {
            std::string why;
            auto bytes = archive::LiveRecordFile(
                archive::LoadArchivedRecord(store, *fetched.recording), why);
            // If the samples do not fit a record file, the recording is withdrawn and the reason
            // becomes the error, and no trail is read.
            if (bytes) {
                fetched.recording->fileBytes = std::move(*bytes);
            } else {
                fetched.recording.reset();
                fetched.error = why;
            }
        }
        if (fetched.recording)
            fetched.trail = store.Audit(id);
    } catch (const ArchiveError& e) {
        Forget(e);
        fetched = {};  // a recording without its history is not opened
        fetched.error = e.what();
    } catch (const std::exception& e) {
        store_.reset();
        fetched = {};
        fetched.error = e.what();
    }
    return fetched;
}

// Edits the recordings in the order given and stops at the first failure, with count telling how
// many were done: if the third of five ids is missing, count is 2 and the last two are not tried.
// An empty edit returns at once without opening the archive.
ArchiveAccess::Changed ArchiveAccess::Edit(const std::vector<std::int64_t>& ids,
                                           const archive::SurveyEdit& edit) {
    Changed changed;
    if (edit.Empty())
        return changed;
    try {
        archive::ArchiveStore& store = Store(OpenMode::Existing);
        for (const std::int64_t id : ids) {
            if (!store.Edit(id, edit, who_)) {
                changed.error = "no recording " + std::to_string(id) + " in the archive";
                return changed;
            }
            ++changed.count;
        }
    } catch (const ArchiveError& e) {
        Forget(e);
        changed.error = e.what();
    } catch (const std::exception& e) {
        store_.reset();
        changed.error = e.what();
    }
    return changed;
}

// Unlike Edit, an id that is not there does not stop the run and is counted as well.
ArchiveAccess::Changed ArchiveAccess::Remove(const std::vector<std::int64_t>& ids) {
    Changed changed;
    try {
        archive::ArchiveStore& store = Store(OpenMode::Existing);
        for (const std::int64_t id : ids) {
            // One removed meanwhile by someone else is gone either way.
            (void)store.Remove(id, who_);
            ++changed.count;
        }
    } catch (const ArchiveError& e) {
        Forget(e);
        changed.error = e.what();
    } catch (const std::exception& e) {
        store_.reset();
        changed.error = e.what();
    }
    return changed;
}

ArchiveAccess::Added ArchiveAccess::Add(std::span<const std::uint8_t> fileBytes,
                                        const archive::SurveyFields& survey) {
    Added added;
    try {
        // Create lets the first file added set up an archive that is not there yet.
        added.result = Store(OpenMode::Create).Add(fileBytes, survey, who_);
    } catch (const ArchiveError& e) {
        Forget(e);
        added.error = e.what();
        // Lets a caller adding many files go on after a refused one, yet stop when the archive
        // itself fails.
        added.badRecord = e.Fault() == ArchiveFault::BadRecord;
    } catch (const std::exception& e) {
        store_.reset();
        added.error = e.what();
    }
    return added;
}

// A URL that cannot be parsed ends here with its message, before KeepDownload is called, so the
// bytes are not put in the queue either.
archive::KeepOutcome ArchiveAccess::Keep(std::span<const std::uint8_t> fileBytes) {
    const archive::ArchiveUrlParse parse = archive::ParseArchiveUrl(urlText_);
    if (!parse.url) {
        archive::KeepOutcome outcome;
        outcome.message = parse.error;
        return outcome;
    }
    // KeepDownload opens a connection of its own; the one held here may have gone stale.
    store_.reset();
    return archive::KeepDownload(*parse.url, queue_, fileBytes, who_);
}

std::size_t ArchiveAccess::Held() const {
    return queue_.Held().size();
}

ArchiveAccess::Changed ArchiveAccess::FlushHeld() {
    Changed changed;
    // With nothing waiting the store is not opened, so this call cannot create an archive for no
    // reason.
    if (queue_.Held().empty())
        return changed;
    try {
        const archive::ArchiveQueue::FlushResult result =
            queue_.Flush(Store(OpenMode::Create), who_);
        changed.count = result.added;
        // The message gives the number refused but only the first one's reason. It can come with a
        // count above 0, as the others may have been added.
        if (!result.refused.empty()) {
            changed.error =
                std::to_string(result.refused.size()) +
                " held download(s) refused and set aside: " + result.refused.front().second;
        }
    } catch (const ArchiveError& e) {
        Forget(e);
        changed.error = e.what();
    } catch (const std::exception& e) {
        store_.reset();
        changed.error = e.what();
    }
    return changed;
}

// Uses a local store that closes on return, so the one an ArchiveAccess object holds is not
// touched.
ArchiveAccess::Check ArchiveAccess::CheckUrl(const std::string& urlText) {
    Check check;
    try {
        const archive::ArchiveUrl url = ParsedOrThrow(urlText);
        const auto store = archive::OpenArchive(url, OpenMode::Existing);
        const std::size_t count = store->List({}).size();
        check.ok = true;
        check.message = "The archive answers: " + std::to_string(count) +
                        (count == 1 ? " recording." : " recordings.");
    } catch (const ArchiveError& e) {
        // A missing archive passes the check, because Add and FlushHeld open with Create and can
        // set it up.
        if (e.Fault() == ArchiveFault::Missing) {
            check.ok = true;
            check.message = std::string(e.what()) + "; the first download or import sets it up.";
        } else {
            check.message = e.what();
        }
    } catch (const std::exception& e) {
        check.message = e.what();
    }
    return check;
}

}  // namespace tessaro
