#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessaro {

// Looks at one entry of an archive (its name and its unpacked bytes); returns why the entry is
// not acceptable, or nothing when it is.
using ZipEntryCheck =
    std::function<std::optional<std::string>(std::string_view name, std::string_view data)>;

// Reads the zip archive at `path` whole: the central directory, and every entry it lists from
// its local header, unpacked (stored or deflated) to exactly its recorded size with its recorded
// CRC-32. Each entry is then given to `check`. Returns the first problem found, or nothing when
// the archive is complete and every entry passed. ZIP64 archives and encrypted entries are
// refused: nothing this program writes needs them.
[[nodiscard]] std::optional<std::string> CheckZipArchive(const std::filesystem::path& path,
                                                         const ZipEntryCheck& check = {});
// The same for an archive already in memory.
[[nodiscard]] std::optional<std::string> CheckZipArchive(std::span<const std::uint8_t> bytes,
                                                         const ZipEntryCheck& check = {});

}  // namespace tessaro
