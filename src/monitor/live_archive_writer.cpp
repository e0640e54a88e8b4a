#include "monitor/live_archive_writer.h"

#include <algorithm>
#include <utility>

#include "archive/archive_store.h"

namespace tessaro {

LiveArchiveWriter::LiveArchiveWriter(Opener open, std::filesystem::path spoolFolder,
                                     const std::string& spoolName)
    : open_(std::move(open)), spool_(spoolFolder / spoolName) {
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(spoolFolder, ec)) {
        if (item.path().extension() == ".spool" && item.path() != spool_.Path())
            leftovers_.push_back(item.path());
    }
    std::sort(leftovers_.begin(), leftovers_.end());
    for (const auto& path : leftovers_) {
        std::string error;
        for (LiveEntry& entry : LiveSpool::Read(path, error))
            waiting_.push_back(std::move(entry));
        if (!error.empty())
            Say("Archive: " + error);
    }
    // A run that was killed left its recordings open: they end where its spool ends.
    std::map<std::string, archive::LiveBatch> last;
    for (const LiveEntry& entry : waiting_) {
        if (const auto* append = std::get_if<LiveEntry::Append>(&entry.what))
            last[append->token] = append->batch;
        else
            last.emplace(entry.Token(), archive::LiveBatch{-1, 0, {}, {}, false, {}});
    }
    for (auto& [token, batch] : last) {
        if (batch.close)
            continue;
        archive::LiveBatch close;
        close.number = batch.number + 1;
        close.firstSeq = batch.firstSeq + static_cast<std::int64_t>(batch.samples.size());
        close.close = true;
        close.who = batch.who;
        waiting_.push_back(LiveEntry{LiveEntry::Append{token, std::move(close)}});
    }
    // They stay in their own files until everything is sent; the closing batches made here are
    // made again by the next run if this one is killed too.
    spooled_ = waiting_.size();
    if (!waiting_.empty())
        Say("Archive: " + std::to_string(waiting_.size()) +
            " entries an earlier run kept in the spool are sent first");
}

LiveArchiveWriter::~LiveArchiveWriter() = default;

void LiveArchiveWriter::Say(std::string message) {
    messages_.push_back(std::move(message));
}

std::vector<std::string> LiveArchiveWriter::TakeMessages() {
    return std::exchange(messages_, {});
}

std::optional<std::int64_t> LiveArchiveWriter::IdOf(const std::string& token) const {
    const auto it = ids_.find(token);
    if (it == ids_.end())
        return std::nullopt;
    return it->second;
}

LiveArchiveWriter::Sent LiveArchiveWriter::SendOne(const LiveEntry& entry) {
    try {
        if (!store_)
            store_ = open_();
        if (const auto* start = std::get_if<archive::LiveStart>(&entry.what)) {
            ids_[start->token] = store_->BeginLive(*start);
            return Sent::Done;
        }
        const auto& append = std::get<LiveEntry::Append>(entry.what);
        const auto id = IdOf(append.token);
        if (!id) {
            Say("Archive: batch " + std::to_string(append.batch.number) +
                " belongs to a live recording the archive never started; it is left out");
            return Sent::Dropped;
        }
        (void)store_->AppendLive(*id, append.batch);
        return Sent::Done;
    } catch (const archive::ArchiveError& e) {
        store_.reset();
        // A recording removed meanwhile, or a batch that cannot follow: sending again would not
        // cure it.
        if (e.Fault() == archive::ArchiveFault::NotFound ||
            e.Fault() == archive::ArchiveFault::BadRecord) {
            Say(std::string("Archive: ") + e.what() +
                "; that part of the live recording is left out");
            return Sent::Dropped;
        }
        const std::string failure = std::string("Archive: ") + e.what();
        if (failure != lastFailure_)
            Say(failure + "; the readings wait in " + spool_.Path().string());
        lastFailure_ = failure;
        return Sent::Failed;
    } catch (const std::exception& e) {
        store_.reset();
        const std::string failure = std::string("Archive: ") + e.what();
        if (failure != lastFailure_)
            Say(failure + "; the readings wait in " + spool_.Path().string());
        lastFailure_ = failure;
        return Sent::Failed;
    }
}

void LiveArchiveWriter::Drain() {
    std::size_t sent = 0;
    while (!waiting_.empty()) {
        const Sent result = SendOne(waiting_.front());
        if (result == Sent::Failed)
            break;
        waiting_.pop_front();
        if (spooled_ > 0)
            --spooled_;
        ++sent;
    }
    if (!waiting_.empty() || sent == 0)
        return;
    // Everything reached the archive: the spool files can go. Until now they held every entry,
    // so a kill before this point sends them again, and the archive takes each once.
    std::string error;
    if (!spool_.Clear(error))
        Say("Archive: " + error);
    startsInSpool_.clear();
    for (const auto& path : leftovers_) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    leftovers_.clear();
    if (!lastFailure_.empty())
        Say("Archive: the archive answers again; the readings kept meanwhile were added");
    lastFailure_.clear();
}

bool LiveArchiveWriter::Send(LiveEntry entry) {
    if (const auto* start = std::get_if<archive::LiveStart>(&entry.what))
        starts_[start->token] = *start;
    else if (std::get<LiveEntry::Append>(entry.what).batch.close)
        starts_.erase(entry.Token());
    const bool first = waiting_.empty();
    if (first && SendOne(entry) != Sent::Failed)
        return true;
    waiting_.push_back(std::move(entry));
    // Into the spool: this one and any that failed to get there before.
    bool kept = true;
    while (spooled_ < waiting_.size()) {
        std::string error;
        const LiveEntry& next = waiting_[spooled_];
        // A spool file read by a later run must name the recordings its batches belong to,
        // even those started before the archive went away.
        const auto start = starts_.find(next.Token());
        if (std::holds_alternative<LiveEntry::Append>(next.what) && start != starts_.end() &&
            !startsInSpool_.contains(next.Token())) {
            if (!spool_.Add(LiveEntry{start->second}, error)) {
                Say("Archive: " + error + "; the readings are held in memory meanwhile");
                kept = false;
                break;
            }
            startsInSpool_.insert(next.Token());
        }
        if (std::holds_alternative<archive::LiveStart>(next.what))
            startsInSpool_.insert(next.Token());
        if (!spool_.Add(next, error)) {
            Say("Archive: " + error + "; the readings are held in memory meanwhile");
            kept = false;
            break;
        }
        ++spooled_;
    }
    // The archive was just tried when this entry was the first to wait.
    if (!first)
        Drain();
    return kept;
}

void LiveArchiveWriter::Retry() {
    Drain();
}

}  // namespace tessaro
