#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/archive_store.h"
#include "archive/archive_url.h"
#include "cli/cli_app.h"
#include "cli/cli_options.h"
#include "model/record_data.h"

namespace tessaro::cli {

// Where the commands on recordings find them: a record file, or `archive:ID` in the archive the
// command line names. Kept in one place so every command that reads a recording takes both.

// The archive the command line names: --archive, else TESSARO_ARCHIVE, else the default file.
// Throws UsageError for a URL that cannot be read (or that holds a password).
[[nodiscard]] archive::ArchiveUrl CliArchiveUrl(const CliContext& context,
                                                const GlobalOptions& options);

// Opens that archive; an ArchiveError becomes CommandFailed with its message.
[[nodiscard]] std::unique_ptr<archive::ArchiveStore> OpenCliArchive(const CliContext& context,
                                                                    const GlobalOptions& options,
                                                                    archive::OpenMode mode);

// The ArchiveError's message as the tool prints it.
[[noreturn]] void FailArchive(const archive::ArchiveError& error);

// The id of `archive:ID`; nothing for any other text (a file name). Throws UsageError for
// `archive:` followed by something that is not an id.
[[nodiscard]] std::optional<std::int64_t> ArchiveIdOf(const std::string& source);
// An id typed on its own (`archive show ID`).
[[nodiscard]] std::int64_t ParseArchiveId(const std::string& text);

// The recording of a record file or of `archive:ID`; throws CommandFailed when it cannot be had.
[[nodiscard]] RecordData LoadRecordSource(const CliContext& context, const GlobalOptions& options,
                                          const std::string& source);

// Adds a download (already saved as a record file) to the archive and prints its
// ID,SHA256,added|present|overlap line; a failure is said on stderr (exit code 1), the file
// stays saved.
int ArchiveDownload(CliContext& context, const GlobalOptions& options,
                    std::span<const std::uint8_t> fileBytes);

// A record file's bytes exactly as they are on disk (at most a little more than any record file
// holds, so a huge file is refused rather than read); throws CommandFailed when unreadable.
[[nodiscard]] std::vector<std::uint8_t> ReadFileBytes(const std::string& file);

}  // namespace tessaro::cli
