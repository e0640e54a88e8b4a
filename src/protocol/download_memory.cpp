/*
 * Keeps a list of recordings as lines of text in a file and tells from that list whether a given
 * recording is the last one kept from its meter. A lookup reads the file afresh, so a line written
 * by another process counts at the next question. Noting a recording puts it in the list in
 * memory, then loads the file, swaps in the new entry and rewrites the whole file.
 */
#include "protocol/download_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>

#include "model/atomic_file.h"

namespace tessaro {

namespace {

// A file larger than this is not ours (a few dozen meters take a few kilobytes): it is ignored.
constexpr std::size_t kMostFileBytes = 64 * 1024;

// The serial goes out as hex so that a space or line break in it cannot split the fields Parse
// reads. Taking the bytes as unsigned keeps c >> 4 within 0..15: byte 0xA5 gives "a5".
std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char c : bytes) {
        text += kDigits[c >> 4];
        text += kDigits[c & 0xF];
    }
    return text.empty() ? "-" : text;  // a meter without a serial number still has a line
}

// Undoes Hex: "4d31" gives "M1". An odd length or a character Hex does not write, capitals
// included, gives nullopt, and Parse then drops the line.
std::optional<std::string> FromHex(const std::string& text) {
    if (text == "-")
        return std::string();
    if (text.size() % 2 != 0)
        return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// "serial-in-hex start count" per line; lines that do not read so are skipped.
std::vector<RecordingId> Parse(const std::string& text) {
    std::vector<RecordingId> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string serial;
        unsigned long long start = 0;
        unsigned long long count = 0;
        // The numbers are read wider than 32 bits, so that 4294967296 is refused here and not cut
        // to 0 by the casts below.
        if (!(fields >> serial >> start >> count) || start > 0xFFFFFFFFull ||
            count > 0xFFFFFFFFull) {
            continue;
        }
        const auto bytes = FromHex(serial);
        if (!bytes)
            continue;
        entries.push_back(
            {*bytes, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(count)});
    }
    return entries;
}

// The result points into `entries`, so it holds only while that vector lives unchanged; null when
// the meter has no entry.
const RecordingId* Find(const std::vector<RecordingId>& entries, const std::string& serial) {
    // The latest line of a meter counts.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->serial == serial)
            return &*it;
    }
    return nullptr;
}

// Erasing before appending leaves one entry per serial and moves the meter to the end, so the
// front is the one noted longest ago. A 65th meter pushes out index 0.
void Replace(std::vector<RecordingId>& entries, const RecordingId& recording) {
    std::erase_if(entries, [&](const RecordingId& e) { return e.serial == recording.serial; });
    entries.push_back(recording);
    if (entries.size() > DownloadMemory::kMostMeters)
        entries.erase(entries.begin(),
                      entries.begin() + static_cast<std::ptrdiff_t>(entries.size() -
                                                                    DownloadMemory::kMostMeters));
}

}  // namespace

std::filesystem::path DownloadMemory::DefaultFile() {
    // Where the settings live: the XDG configuration folder, or the roaming application data
    // folder where there is no such thing.
    std::filesystem::path base;
    // A value that is not an absolute path is passed over and the next variable tried.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else if (const char* appData = std::getenv("APPDATA"); appData != nullptr && *appData) {
        base = appData;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        base = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    return base / "Calbrin" / "RXB_ENU" / "Tessaro Communication Tool.downloads";
}

std::vector<RecordingId> DownloadMemory::Load() const {
    if (file_.empty())
        return {};
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenRegularFileForReading(file_),
                                                               &std::fclose);
    if (!file)
        return {};
    // The extra byte shows that a file is too large without asking for its size: a read of 65537
    // bytes is over the limit.
    std::string text(kMostFileBytes + 1, '\0');
    const std::size_t read = std::fread(text.data(), 1, text.size(), file.get());
    if (read > kMostFileBytes)
        return {};
    text.resize(read);
    return Parse(text);
}

bool DownloadMemory::WasKept(const RecordingId& recording) const {
    const std::vector<RecordingId> stored = Load();
    const RecordingId* last = Find(stored, recording.serial);
    if (last == nullptr)
        last = Find(kept_, recording.serial);
    // All three fields must match: the same serial and start with 150 samples is not the recording
    // kept with 120.
    return last != nullptr && *last == recording;
}

bool DownloadMemory::Kept(const RecordingId& recording, std::string* error) {
    Replace(kept_, recording);
    if (file_.empty())
        return true;
    // Loaded again just before the rewrite, so that entries other processes have added are carried
    // over.
    std::vector<RecordingId> entries = Load();
    Replace(entries, recording);
    std::string text;
    for (const RecordingId& e : entries)
        text += Hex(e.serial) + ' ' + std::to_string(e.startTime) + ' ' + std::to_string(e.count) +
                '\n';
    // `ec` only keeps this call from throwing; the result comes from the write below.
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    return WriteFileAtomically(file_,
                               std::span<const std::uint8_t>(
                                   reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                               error);
}

}  // namespace tessaro
