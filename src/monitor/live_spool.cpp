/*
 * Keeps live entries on disk as lines of space-separated words and reads them back. Line and Parse
 * mirror each other and know the fields by position only, so a change to one needs the same change
 * in the other. A line starting with B holds a recording's start, and one starting with A holds a
 * batch with its samples and marks, each list led by its count. Add opens the file at the first
 * entry, Clear closes and removes it, and Read needs no LiveSpool object at all.
 */
#include "monitor/live_spool.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <sstream>

#include "model/atomic_file.h"
#include "model/user_data_folder.h"

namespace tessaro {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Bytes as hex, "-" for none, so every field is one word.
std::string Hex(std::string_view bytes) {
    if (bytes.empty())
        return "-";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // A plain char may be signed, and a byte such as 0xC3 would then give a negative index; as
        // unsigned it gives "c3".
        const auto b = static_cast<unsigned char>(c);
        text.push_back(kHex[b >> 4]);
        text.push_back(kHex[b & 15]);
    }
    return text;
}

// Reverses Hex, with "-" standing for no bytes. An odd length means half a byte is lost, so the
// text is refused.
std::optional<std::string> Unhex(const std::string& text) {
    if (text == "-")
        return std::string();
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto r = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        // from_chars stops at the first character it cannot use and still reports success, so the
        // end is checked as well: "4g" would otherwise pass as 4.
        if (r.ec != std::errc() || r.ptr != text.data() + i + 2)
            return std::nullopt;
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

// Without a precision, to_chars writes the shortest text that reads back as the same double,
// whatever the locale: 54.3 is written as "54.3".
std::string Number(double v) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return {buffer, end};
}

// Reads the next word as a number and accepts it only if the whole word was used, so "12x" fails
// rather than giving 12.
template <typename T>
bool Take(std::istringstream& in, T& value) {
    std::string word;
    if (!(in >> word))
        return false;
    const auto r = std::from_chars(word.data(), word.data() + word.size(), value);
    return r.ec == std::errc() && r.ptr == word.data() + word.size();
}

bool TakeBytes(std::istringstream& in, std::string& bytes) {
    std::string word;
    if (!(in >> word))
        return false;
    auto b = Unhex(word);
    if (!b)
        return false;
    bytes = std::move(*b);
    return true;
}

}  // namespace

const std::string& LiveEntry::Token() const {
    if (const auto* start = std::get_if<archive::LiveStart>(&what))
        return start->token;
    return std::get<Append>(what).token;
}

// Closes the file but leaves it in place, so the entries in it can still be read later.
LiveSpool::~LiveSpool() {
    if (file_ != nullptr)
        std::fclose(file_);
}

std::string LiveSpool::Line(const LiveEntry& entry) {
    std::string line;
    if (const auto* start = std::get_if<archive::LiveStart>(&entry.what)) {
        line = "B " + Hex(start->token) + ' ' +
               Hex({reinterpret_cast<const char*>(start->header.data()), start->header.size()}) +
               ' ' + Hex(start->who);
        return line;
    }
    const auto& append = std::get<LiveEntry::Append>(entry.what);
    const archive::LiveBatch& b = append.batch;
    // The token "ab" with batch 0, first sequence 0, not closing, no `who`, one sample and no
    // marks gives "A 6162 0 0 0 - 1 1700000000 54.3 0".
    line = "A " + Hex(append.token) + ' ' + std::to_string(b.number) + ' ' +
           std::to_string(b.firstSeq) + ' ' + (b.close ? "1" : "0") + ' ' + Hex(b.who) + ' ' +
           std::to_string(b.samples.size());
    for (const auto& [at, value] : b.samples)
        line += ' ' + std::to_string(at) + ' ' + Number(value);
    line += ' ' + std::to_string(b.marks.size());
    for (const archive::LiveMark& m : b.marks)
        line +=
            ' ' + std::to_string(m.fromTime) + ' ' + std::to_string(m.toTime) + ' ' + Hex(m.note);
    return line;
}

// Gives an entry only when the whole line fits; a missing, malformed or surplus word refuses all
// of it, so a batch is never returned in part.
std::optional<LiveEntry> LiveSpool::Parse(const std::string& line) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "B") {
        archive::LiveStart start;
        std::string header;
        if (!TakeBytes(in, start.token) || !TakeBytes(in, header) || !TakeBytes(in, start.who))
            return std::nullopt;
        start.header.assign(header.begin(), header.end());
        // A word after the last field means that this is not a line as Line writes it.
        std::string rest;
        if (in >> rest)
            return std::nullopt;
        return LiveEntry{std::move(start)};
    }
    if (kind != "A")
        return std::nullopt;
    LiveEntry::Append append;
    archive::LiveBatch& b = append.batch;
    int close = 0;
    std::size_t samples = 0;
    if (!TakeBytes(in, append.token) || !Take(in, b.number) || !Take(in, b.firstSeq) ||
        !Take(in, close) || !TakeBytes(in, b.who) || !Take(in, samples))
        return std::nullopt;
    b.close = close != 0;
    // Never more than the line can hold: a damaged count must not reserve gigabytes.
    if (samples > line.size())
        return std::nullopt;
    b.samples.reserve(samples);
    for (std::size_t k = 0; k < samples; ++k) {
        std::int64_t at = 0;
        double value = 0;
        if (!Take(in, at) || !Take(in, value))
            return std::nullopt;
        b.samples.emplace_back(at, value);
    }
    std::size_t marks = 0;
    // The same bound as for the samples: every mark takes more than one character, so a count
    // above the line's length cannot be true.
    if (!Take(in, marks) || marks > line.size())
        return std::nullopt;
    for (std::size_t k = 0; k < marks; ++k) {
        archive::LiveMark m;
        if (!Take(in, m.fromTime) || !Take(in, m.toTime) || !TakeBytes(in, m.note))
            return std::nullopt;
        b.marks.push_back(std::move(m));
    }
    std::string rest;
    if (in >> rest)
        return std::nullopt;
    return LiveEntry{std::move(append)};
}

bool LiveSpool::Add(const LiveEntry& entry, std::string& error) {
    if (file_ == nullptr) {
        std::error_code ec;
        // The error code is not looked at, because a folder that could not be made shows up as a
        // failed open just below, which reports the reason.
        std::filesystem::create_directories(path_.parent_path(), ec);
        // Append mode keeps the entries a file at this path already holds.
        file_ = OpenFile(path_, "ab");
        if (file_ == nullptr) {
            error =
                "the spool file " + path_.string() + " cannot be written: " + std::strerror(errno);
            return false;
        }
    }
    const std::string line = Line(entry) + '\n';
    // Success needs both the full write and the flush to the disk, since a true result tells the
    // caller that the entry would outlast a kill.
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || !FlushFileToDisk(file_)) {
        error = "the spool file " + path_.string() + " cannot be written: " + std::strerror(errno);
        // A line cut short is left out when read; the next one starts on a line of its own.
        std::fputc('\n', file_);
        return false;
    }
    return true;
}

bool LiveSpool::Clear(std::string& error) {
    if (file_ != nullptr) {
        std::fclose(file_);
        // Back to null so that the next Add opens a new file instead of writing to the removed
        // one.
        file_ = nullptr;
    }
    std::error_code ec;
    // Removing a file that does not exist is no error here, so clearing a spool that was never
    // written succeeds.
    std::filesystem::remove(path_, ec);
    if (ec) {
        error = "the spool file " + path_.string() + " cannot be removed: " + ec.message();
        return false;
    }
    return true;
}

std::vector<LiveEntry> LiveSpool::Read(const std::filesystem::path& path, std::string& error) {
    std::vector<LiveEntry> entries;
    std::FILE* file = OpenRegularFileForReading(path);
    if (file == nullptr) {
        error = "the spool file " + path.string() + " cannot be read";
        return entries;
    }
    std::string text;
    char chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, n);
    std::fclose(file);
    std::size_t at = 0;
    std::size_t lineNo = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // Add writes the line end together with the entry, so text without one is an entry whose
        // write did not finish.
        if (end == std::string::npos)
            break;  // cut short by a kill: never reported as kept
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        // Blank lines are counted too, so the number in the message matches the line in the file.
        ++lineNo;
        // A failed Add leaves a line end behind, which can show up as a blank line.
        if (line.empty())
            continue;
        auto entry = Parse(line);
        if (!entry) {
            // Reading goes on after a damaged line, so good entries behind it are returned as
            // well. With several damaged lines, `error` names the last one.
            error =
                "the spool file " + path.string() + " is damaged at line " + std::to_string(lineNo);
            continue;
        }
        entries.push_back(std::move(*entry));
    }
    return entries;
}

std::filesystem::path DefaultLiveSpoolFolder() {
    std::optional<std::filesystem::path> data = UserDataFolder();
    if (!data) {
        std::error_code ec;
        // If the working folder cannot be told either, this is an empty path and the result is a
        // relative one.
        data = std::filesystem::current_path(ec);
    }
    return *data / "Tessaro" / "live-spool";
}

std::string LiveSpoolName(const std::string& who, const std::string& serial) {
    std::string name = who + "-";
    // Characters other than ASCII letters and digits are dropped, so a separator in the serial
    // number cannot change the path: "AB-12/3" becomes "AB123".
    for (const char c : serial) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            name.push_back(c);
    }
    std::random_device random;
    char tail[16];
    // Eight hex digits and the terminating zero take 9 of the 16 bytes.
    std::snprintf(tail, sizeof tail, "%08x", static_cast<unsigned>(random()));
    return name + "-" + std::to_string(std::time(nullptr)) + "-" + tail + ".spool";
}

}  // namespace tessaro
