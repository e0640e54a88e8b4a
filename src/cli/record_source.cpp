/*
 * Turns the text a user gives for a recording into data: `archive:ID` goes to the archive,
 * anything else is opened as a file. The archive's location is settled by CliArchiveUrl, which
 * both OpenCliArchive and ArchiveDownload go through. Archive errors become CommandFailed by way
 * of FailArchive, except in ArchiveDownload, which reports them itself and returns an exit code.
 * ReadFileBytes stands apart and hands back raw bytes without parsing them.
 */
#include "cli/record_source.h"

#include <cstdio>
#include <memory>

#include "archive/live_recording.h"
#include "archive/os_user.h"
#include "archive/recording_facts.h"
#include "cli/cli_commands.h"
#include "cli/record_file_args.h"
#include "model/atomic_file.h"

namespace tessaro::cli {

namespace {

constexpr std::string_view kArchivePrefix = "archive:";

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f != nullptr)
            std::fclose(f);
    }
};

}  // namespace

archive::ArchiveUrl CliArchiveUrl(const CliContext& context, const GlobalOptions& options) {
    std::string text;
    std::string origin;
    // An --archive option wins even when its text is empty, while an empty TESSARO_ARCHIVE counts
    // as unset. The origin is kept so that the error names the setting to correct.
    if (options.archive) {
        text = *options.archive;
        origin = "--archive";
    } else if (context.archiveEnvironment != nullptr && *context.archiveEnvironment != '\0') {
        text = context.archiveEnvironment;
        origin = "TESSARO_ARCHIVE";
    } else {
        return archive::DefaultArchiveUrl();
    }
    archive::ArchiveUrlParse parsed = archive::ParseArchiveUrl(text);
    if (!parsed.url)
        throw UsageError{origin + ": " + parsed.error};
    return *parsed.url;
}

std::unique_ptr<archive::ArchiveStore> OpenCliArchive(const CliContext& context,
                                                      const GlobalOptions& options,
                                                      archive::OpenMode mode) {
    const archive::ArchiveUrl url = CliArchiveUrl(context, options);
    try {
        return archive::OpenArchive(url, mode);
    } catch (const archive::ArchiveError& e) {
        FailArchive(e);
    }
}

void FailArchive(const archive::ArchiveError& error) {
    throw CommandFailed{std::string("Archive: ") + error.what()};
}

std::int64_t ParseArchiveId(const std::string& text) {
    return ParseInteger(text, "the archive ID", 1, (1LL << 62));
}

std::optional<std::int64_t> ArchiveIdOf(const std::string& source) {
    // Only the start of the text is tested, so `my-archive:7` is a file name. For `archive:12` the
    // eight characters of the prefix are cut and `12` is parsed.
    if (source.rfind(kArchivePrefix, 0) != 0)
        return std::nullopt;
    return ParseArchiveId(source.substr(kArchivePrefix.size()));
}

RecordData LoadRecordSource(const CliContext& context, const GlobalOptions& options,
                            const std::string& source) {
    const std::optional<std::int64_t> id = ArchiveIdOf(source);
    if (!id)
        return LoadRecordFile(source);
    const auto store = OpenCliArchive(context, options, archive::OpenMode::Existing);
    try {
        const auto recording = store->Get(*id);
        if (!recording)
            throw CommandFailed{"Archive: no recording " + std::to_string(*id)};
        return archive::LoadArchivedRecord(*store, *recording);
    } catch (const archive::ArchiveError& e) {
        FailArchive(e);
    }
}

int ArchiveDownload(CliContext& context, const GlobalOptions& options,
                    std::span<const std::uint8_t> fileBytes) {
    try {
        // Calls OpenArchive directly: OpenCliArchive would turn an ArchiveError into
        // CommandFailed, which the handler below does not catch, and the note that the file is
        // saved would be lost.
        const auto store =
            archive::OpenArchive(CliArchiveUrl(context, options), archive::OpenMode::Create);
        const archive::AddResult result = store->Add(fileBytes, {}, archive::CurrentUserName());
        PrintFields(*context.out, {std::to_string(result.id), result.sha256,
                                   archive::AddStatusWord(result.status)});
        return kExitOk;
    } catch (const archive::ArchiveError& e) {
        *context.err << "Archive: " << e.what() << " (the record file is saved)\n";
        return kExitFailed;
    }
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& file) {
    const std::unique_ptr<std::FILE, FileCloser> in(OpenRegularFileForReading(file));
    if (!in)
        throw CommandFailed{"File:" + file + "\nCan not be opened!"};
    // One byte more than the largest archived file, so a caller can tell a file over the limit
    // from one exactly at it by the size.
    std::vector<std::uint8_t> bytes(archive::kLargestArchivedFile + 1);
    std::size_t length = 0;
    while (length < bytes.size()) {
        const std::size_t n = std::fread(bytes.data() + length, 1, bytes.size() - length, in.get());
        // fread gives 0 both at the end of the file and on an error; the ferror test after the
        // loop tells them apart.
        if (n == 0)
            break;
        length += n;
    }
    if (std::ferror(in.get()))
        throw CommandFailed{"File:" + file + "\nCan not be opened!"};
    bytes.resize(length);
    return bytes;
}

}  // namespace tessaro::cli
