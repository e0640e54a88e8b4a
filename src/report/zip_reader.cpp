/*
 * Checks a zip archive from its end towards its start: the end record gives the central directory,
 * whose entries each lead to a local header and its packed data. Both CheckZipArchive overloads
 * run the same walk, the one taking a path first loading the file through ReadWhole. Unpack fills
 * a single string that is reused from entry to entry, and the caller's check sees it only once
 * size and CRC have matched. Offsets and lengths read from the archive are compared with the bytes
 * available before they are used. Problems travel back as text, and the first one ends the walk.
 */
#include "report/zip_reader.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "model/atomic_file.h"
#include "model/byte_order.h"

namespace tessaro {

namespace {

// End of central directory record.
namespace eocd {
// In these three namespaces the field constants are byte offsets from the start of the record;
// kSize is the length of the fixed part, before any name, extra field or comment.
constexpr std::uint32_t kSignature = 0x06054b50;
constexpr std::size_t kSize = 22;
constexpr std::size_t kThisDisk = 4;
constexpr std::size_t kDirectoryDisk = 6;
constexpr std::size_t kEntriesHere = 8;
constexpr std::size_t kEntries = 10;
constexpr std::size_t kDirectorySize = 12;
constexpr std::size_t kDirectoryOffset = 16;
constexpr std::size_t kCommentLength = 20;
constexpr std::size_t kLongestComment = 0xFFFF;
}  // namespace eocd

// Central directory file header.
namespace central {
constexpr std::uint32_t kSignature = 0x02014b50;
constexpr std::size_t kSize = 46;
constexpr std::size_t kFlags = 8;
constexpr std::size_t kMethod = 10;
constexpr std::size_t kCrc = 16;
constexpr std::size_t kPackedSize = 20;
// The size after unpacking, which sets how large a buffer Unpack allocates.
constexpr std::size_t kSize32 = 24;
constexpr std::size_t kNameLength = 28;
constexpr std::size_t kExtraLength = 30;
constexpr std::size_t kCommentLength = 32;
constexpr std::size_t kLocalOffset = 42;
}  // namespace central

// Local file header.
namespace local {
constexpr std::uint32_t kSignature = 0x04034b50;
constexpr std::size_t kSize = 30;
constexpr std::size_t kNameLength = 26;
constexpr std::size_t kExtraLength = 28;
}  // namespace local

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr std::uint32_t kZip64Marker = 0xFFFFFFFF;
// Far beyond any workbook this program writes; keeps a damaged size from asking for gigabytes.
constexpr std::size_t kLargestArchive = std::size_t{512} << 20;
// Tested before Unpack runs, so size + 1 bytes stays a modest allocation and also fits zlib's uInt
// counters.
constexpr std::size_t kLargestEntry = std::size_t{64} << 20;
// Deflate never packs better than about 1032 to 1.
constexpr std::size_t kBestDeflateRatio = 1032;

// unique_ptr calls its deleter only for a non-null pointer, so fclose is not reached when opening
// failed.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::optional<std::string> ReadWhole(const std::filesystem::path& path,
                                     std::vector<std::uint8_t>& bytes) {
    std::unique_ptr<std::FILE, FileCloser> in(OpenRegularFileForReading(path));
    if (!in)
        return "the file cannot be opened";
    std::uint8_t chunk[65536];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, in.get());
        bytes.insert(bytes.end(), chunk, chunk + n);
        // Tested after each chunk, so memory use passes the limit by at most one chunk of 64 KiB.
        if (bytes.size() > kLargestArchive)
            return "the file is too large";
        // A short read means either the end of the file or an error; ferror below tells them
        // apart.
        if (n < sizeof chunk)
            break;
    }
    if (std::ferror(in.get()))
        return "the file cannot be read";
    return std::nullopt;
}

// The position of the end record: the last signature whose comment reaches the file's end.
std::optional<std::size_t> FindEndRecord(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < eocd::kSize)
        return std::nullopt;
    const std::size_t last = bytes.size() - eocd::kSize;
    // The comment length is a 16-bit field, so the record cannot start more than 65535 bytes
    // before `last`. In a shorter file the search goes down to offset 0.
    const std::size_t first = last > eocd::kLongestComment ? last - eocd::kLongestComment : 0;
    // The decrement sits in the condition so that the body sees `last` down to `first`, both
    // included, even when `first` is 0 and an unsigned `at >= first` would never turn false.
    for (std::size_t at = last + 1; at-- > first;) {
        // A signature may also occur by chance inside the comment or the data, hence the length
        // test. In a 1000-byte file with a 10-byte comment the record is at 968, as 968 + 22 + 10
        // = 1000.
        if (LoadLE32(&bytes[at]) == eocd::kSignature &&
            at + eocd::kSize + LoadLE16(&bytes[at + eocd::kCommentLength]) == bytes.size()) {
            return at;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Unpack(std::uint16_t method, const std::uint8_t* packed,
                                  std::size_t packedSize, std::size_t size, std::string& out) {
    if (method == kStored) {
        if (packedSize != size)
            return "sizes differ";
        out.assign(reinterpret_cast<const char*>(packed), size);
        return std::nullopt;
    }
    if (method != kDeflated)
        return "unknown compression method";
    // Refuses an impossible size before allocating for it: 100 packed bytes may claim at most 100
    // * 1032 + 64 = 103264 bytes.
    if (size > packedSize * kBestDeflateRatio + 64)
        return "the compressed data is damaged or cut short";
    z_stream stream{};
    // Negative window bits select raw deflate, as zip entries carry no zlib header or trailer.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return "cannot start inflating";
    stream.next_in = const_cast<Bytef*>(packed);
    stream.avail_in = static_cast<uInt>(packedSize);
    // One spare byte: a stream longer than its recorded size fills it instead of ending.
    std::string buffer(size + 1, '\0');
    stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
    stream.avail_out = static_cast<uInt>(buffer.size());
    // Z_FINISH asks for everything in one call, so any result but Z_STREAM_END means the stream
    // was damaged, cut short or too long for the buffer.
    const int result = inflate(&stream, Z_FINISH);
    const std::size_t produced = stream.total_out;
    // Released before the result is judged, so that both outcomes free the inflate state.
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != size)
        return "the compressed data is damaged or cut short";
    // Drops the spare byte, so the caller gets exactly the recorded size.
    buffer.resize(size);
    out = std::move(buffer);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckZipArchive(const std::filesystem::path& path,
                                           const ZipEntryCheck& check) {
    std::vector<std::uint8_t> bytes;
    if (auto problem = ReadWhole(path, bytes))
        return problem;
    return CheckZipArchive(std::span<const std::uint8_t>(bytes), check);
}

std::optional<std::string> CheckZipArchive(std::span<const std::uint8_t> bytes,
                                           const ZipEntryCheck& check) {
    // Needed here as well, since callers with an archive in memory do not pass through ReadWhole.
    if (bytes.size() > kLargestArchive)
        return "the file is too large";
    const auto end = FindEndRecord(bytes);
    if (!end)
        return "no zip directory at the end of the file";
    const std::uint8_t* record = &bytes[*end];
    const std::size_t entries = LoadLE16(record + eocd::kEntries);
    const std::size_t directorySize = LoadLE32(record + eocd::kDirectorySize);
    const std::size_t directoryOffset = LoadLE32(record + eocd::kDirectoryOffset);
    if (LoadLE16(record + eocd::kThisDisk) != 0 || LoadLE16(record + eocd::kDirectoryDisk) != 0 ||
        LoadLE16(record + eocd::kEntriesHere) != entries) {
        return "the archive spans several disks";
    }
    // The offset is compared first so that the subtraction cannot wrap. With the end record at
    // 1000 and an offset of 900, a directory of 100 bytes passes and one of 101 does not.
    if (directoryOffset > *end || directorySize > *end - directoryOffset)
        return "the zip directory lies outside the file";

    std::size_t at = directoryOffset;
    const std::size_t directoryEnd = directoryOffset + directorySize;
    std::string data;
    for (std::size_t i = 0; i < entries; ++i) {
        // `at` never passes directoryEnd, because it advances only by an entryLength already found
        // to fit; the subtraction therefore cannot wrap.
        if (directoryEnd - at < central::kSize || LoadLE32(&bytes[at]) != central::kSignature)
            return "the zip directory is damaged";
        const std::uint8_t* entry = &bytes[at];
        const std::size_t nameLength = LoadLE16(entry + central::kNameLength);
        const std::size_t entryLength = central::kSize + nameLength +
                                        LoadLE16(entry + central::kExtraLength) +
                                        LoadLE16(entry + central::kCommentLength);
        if (directoryEnd - at < entryLength)
            return "the zip directory is damaged";
        const std::string name(reinterpret_cast<const char*>(entry + central::kSize), nameLength);
        const std::uint32_t crc = LoadLE32(entry + central::kCrc);
        const std::uint32_t packedSize = LoadLE32(entry + central::kPackedSize);
        const std::uint32_t size = LoadLE32(entry + central::kSize32);
        const std::uint32_t offset = LoadLE32(entry + central::kLocalOffset);
        // This value in a 32-bit field says that the real one is in a ZIP64 extra field, so it
        // must not be taken as a size or offset.
        if (packedSize == kZip64Marker || size == kZip64Marker || offset == kZip64Marker)
            return name + ": ZIP64 entries are not supported";
        if ((LoadLE16(entry + central::kFlags) & kEncryptedFlag) != 0)
            return name + ": encrypted";
        if (size > kLargestEntry)
            return name + ": too large";
        at += entryLength;

        // The local header must be there, name the same entry, and its data must fit before the
        // directory.
        if (offset > directoryOffset || directoryOffset - offset < local::kSize ||
            LoadLE32(&bytes[offset]) != local::kSignature) {
            return name + ": the entry is missing";
        }
        const std::uint8_t* head = &bytes[offset];
        const std::size_t localName = LoadLE16(head + local::kNameLength);
        // The local name and extra lengths are used here because the extra field may differ from
        // the directory's. Sizes and CRC still come from the directory, as a local header may
        // leave them zero when a data descriptor follows the data.
        const std::size_t dataAt =
            offset + local::kSize + localName + LoadLE16(head + local::kExtraLength);
        // The first test also proves that the local name lies within the archive, so it must come
        // before the comparison of names. For offset 0, an 11-byte name and no extra field, the
        // data starts at 41.
        if (dataAt > directoryOffset || directoryOffset - dataAt < packedSize ||
            std::string_view(reinterpret_cast<const char*>(head + local::kSize), localName) !=
                name) {
            return name + ": the entry is missing";
        }
        if (auto problem = Unpack(LoadLE16(entry + central::kMethod), &bytes[dataAt], packedSize,
                                  size, data)) {
            return name + ": " + *problem;
        }
        const auto actual = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()),
                                  static_cast<uInt>(data.size()));
        if (actual != crc)
            return name + ": CRC mismatch";
        // The default argument is an empty function, which tests false and leaves only the archive
        // itself to be checked.
        if (check) {
            if (auto problem = check(name, data))
                return name + ": " + *problem;
        }
    }
    // Bytes left over mean that the entry count and the directory size disagree. An archive with
    // no entries and a directory size of 0 passes.
    if (at != directoryEnd)
        return "the zip directory is damaged";
    return std::nullopt;
}

}  // namespace tessaro
