// The archive's import of a folder (`tessaro-cli archive import DIR`) and its reading of its own
// rows once they have been changed behind its back. The input is a folder of up to eight
// entries, each a record file made from a real one with bytes patched, raw bytes, a copy of the
// one before, or something that is not a file (a folder, a FIFO, a link to a device) under a
// .TRec name; then SQL changes to the stored rows (any column of recordings, samples, marks,
// audit and the schema version, set to a value of any type, rows deleted or added).
//
// Between the two, the archive is used: lists with filters, edits, marks and removals.
//
// Invariants: the import never waits on a FIFO or a device and says whether every entry went
// in (exit 0) or not (1); a file the archive takes is kept byte for byte under its SHA-256 with
// one sample row per sample, and one it refuses is not kept at all; the archive verifies clean
// until its rows are changed; after any change, opening, listing, reading a recording, its
// samples and its trail and verifying either work or fail with the archive's own error, and a
// recording whose bytes or hash were changed is named by the verification.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive_store.h"
#include "archive/archive_url.h"
#include "archive/recording_facts.h"
#include "archive/sha256.h"
#include "cli/cli_app.h"
#include "fuzz_input.h"
#include "model/device_time.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/record_file.h"

using namespace tessaro;
using archive::ArchiveError;

namespace {

using Input = tessaro::fuzz::Input;

// The process's own folder, in memory where the system has one; removed when it ends.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        const char* base = std::getenv("TMPDIR");
        std::filesystem::path root = base != nullptr && *base != '\0' ? base : "/tmp";
        if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
            root = "/dev/shm";
        std::string pattern = (root / "tessaro-fuzz-archive-XXXXXX").string();
        CHECK(::mkdtemp(pattern.data()) != nullptr);
        static const std::string keep = pattern;
        std::atexit([] { std::filesystem::remove_all(keep); });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// A record file of `type` with `samples` samples started on 4 January 2027.
std::vector<std::uint8_t> RecordBytes(std::int32_t type, std::uint16_t samples) {
    const RecordTypeInfo* info = RecordTypeOf(type);
    MeterParam param;
    param.SetStartTime(static_cast<std::uint32_t>(CivilSeconds(CivilTime{2027, 1, 4, 10, 0, 0})));
    param.SetIntervalValue(1);
    param.SetIntervalUnit(0);
    param.SetTestRecords(samples);
    std::vector<std::uint8_t> bytes(samples * info->sampleBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 29 % 253);
    std::vector<std::uint8_t> file = BuildRecordFile(type, 1799000000, param, bytes);
    const auto magic = RecordMagic(type);
    std::copy(magic->begin(), magic->end(), file.begin());
    return file;
}

enum class Entry { File, Folder, Fifo, Device };

struct Imported {
    Entry entry = Entry::File;
    std::vector<std::uint8_t> bytes;
    bool taken = false;  // FactsOf reads it
    std::size_t samples = 0;
};

std::vector<Imported> MakeFolder(Input& input, const std::filesystem::path& dir) {
    std::vector<Imported> entries;
    const int count = 1 + input.Byte() % 8;
    for (int i = 0; i < count && !input.Done(); ++i) {
        Imported e;
        const std::uint8_t kind = input.Byte() % 10;
        const std::filesystem::path path = dir / ("f" + std::to_string(i) + ".TRec");
        if (kind <= 4) {
            // A real recording, its bytes patched: (offset, byte) pairs.
            e.bytes =
                RecordBytes(kind % 2 == 0 ? kDeviceTypeSound : kDeviceTypeLight, input.U16() % 400);
            for (int patches = input.Byte() % 8; patches > 0; --patches) {
                const std::uint16_t at = input.U16();
                const std::uint8_t value = input.Byte();
                if (at < e.bytes.size())
                    e.bytes[at] = value;
            }
            if (input.Byte() % 4 == 0)
                e.bytes.resize(std::min<std::size_t>(e.bytes.size(), input.U16()));
        } else if (kind == 5) {
            e.bytes = input.Take(input.U16() % 2048);
        } else if (kind == 6 && !entries.empty()) {
            e = entries.back();
        } else if (kind == 7) {
            e.entry = Entry::Folder;
        } else if (kind == 8) {
            e.entry = Entry::Fifo;
        } else {
            e.entry = Entry::Device;
        }
        switch (e.entry) {
            case Entry::File:
                std::ofstream(path, std::ios::binary)
                    .write(reinterpret_cast<const char*>(e.bytes.data()),
                           static_cast<std::streamsize>(e.bytes.size()));
                try {
                    e.samples = archive::FactsOf(e.bytes).samples.size();
                    e.taken = true;
                } catch (const ArchiveError& error) {
                    CHECK(error.Fault() == archive::ArchiveFault::BadRecord);
                }
                break;
            case Entry::Folder:
                std::filesystem::create_directory(path);
                break;
            case Entry::Fifo:
                CHECK(::mkfifo(path.c_str(), 0600) == 0);
                break;
            case Entry::Device:
                std::filesystem::create_symlink("/dev/zero", path);
                break;
        }
        entries.push_back(std::move(e));
    }
    // Something else beside them, which the import leaves alone.
    std::ofstream(dir / "notes.txt") << "not a recording";
    return entries;
}

void CheckImported(archive::ArchiveStore& store, const std::vector<Imported>& entries) {
    std::set<std::int64_t> ids;
    for (const Imported& e : entries) {
        if (e.entry != Entry::File)
            continue;
        const auto id = store.FindBySha256(archive::Sha256Hex(e.bytes));
        CHECK(id.has_value() == e.taken);
        if (!id)
            continue;
        ids.insert(*id);
        const auto recording = store.Get(*id);
        CHECK(recording && recording->fileBytes == e.bytes);
        CHECK(recording->info.sha256 == archive::Sha256Hex(e.bytes));
        CHECK(recording->info.sampleCount == static_cast<std::int64_t>(e.samples));
        CHECK(store.Samples(*id).size() == e.samples);
    }
    CHECK(store.List({}).size() == ids.size());
    CHECK(store.Verify().empty());
}

std::string TextOf(Input& input) {
    const std::vector<std::uint8_t> bytes = input.Take(input.Byte() % 24);
    return std::string(bytes.begin(), bytes.end());
}

// What the archive's users do to it: lists with filters, edits of the survey fields, marks
// and removals, each on a recording that may not be there. Each is whole or not at all.
void Use(Input& input, archive::ArchiveStore& store) {
    for (int step = input.Byte() % 6; step > 0 && !input.Done(); --step) {
        const std::int64_t id = 1 + input.Byte() % 10;
        const bool there = store.Get(id).has_value();
        switch (input.Byte() % 4) {
            case 0: {
                archive::ArchiveFilter filter;
                const std::uint8_t which = input.Byte();
                if (which & 1)
                    filter.site = TextOf(input);
                if (which & 2)
                    filter.serial = TextOf(input);
                if (which & 4)
                    filter.testName = TextOf(input);
                if (which & 8)
                    filter.anyText = TextOf(input);
                if (which & 16)
                    filter.startFrom = static_cast<std::uint32_t>(input.I64());
                if (which & 32)
                    filter.startTo = static_cast<std::uint32_t>(input.I64());
                const auto all = store.List({});
                const auto some = store.List(filter);
                CHECK(some.size() <= all.size());
                for (const auto& info : some) {
                    if (filter.startFrom)
                        CHECK(info.startTime >= *filter.startFrom);
                    if (filter.startTo)
                        CHECK(info.startTime <= *filter.startTo);
                }
                break;
            }
            case 1: {
                archive::SurveyEdit edit;
                const std::uint8_t which = input.Byte();
                if (which & 1)
                    edit.site = TextOf(input);
                if (which & 2)
                    edit.position = TextOf(input);
                if (which & 4)
                    edit.operatorName = TextOf(input);
                if (which & 8)
                    edit.note = TextOf(input);
                if (which & 16)
                    edit.weather = TextOf(input);
                if (which & 32)
                    edit.calBefore = std::optional<double>(input.Byte() / 2.0);
                if (which & 64)
                    edit.calAfter = std::optional<double>();
                const auto before = store.Get(id);
                CHECK(store.Edit(id, edit, TextOf(input)) == there);
                if (there) {
                    archive::SurveyFields expected = before->info.survey;
                    edit.ApplyTo(expected);
                    CHECK(store.Get(id)->info.survey == expected);
                }
                break;
            }
            case 2: {
                archive::Mark mark;
                mark.recordingId = id;
                mark.fromTime = input.I64();
                mark.toTime = input.I64();
                mark.kind =
                    input.Byte() % 2 ? archive::MarkKind::Exclude : archive::MarkKind::Event;
                mark.note = TextOf(input);
                try {
                    (void)store.AddMark(mark, TextOf(input));
                    CHECK(there);
                } catch (const ArchiveError& e) {
                    CHECK(there != (e.Fault() == archive::ArchiveFault::NotFound));
                }
                break;
            }
            default:
                CHECK(store.Remove(id, TextOf(input)) == there);
                CHECK(!store.Get(id) && store.Samples(id).empty());
                break;
        }
        CHECK(store.Verify().empty());
    }
}

// Changes rows behind the archive's back. Returns the recordings whose bytes or hash changed.
std::set<std::int64_t> Tamper(Input& input, const std::filesystem::path& path) {
    std::set<std::int64_t> changed;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return changed;
    }
    static const char* const kRecordingColumns[] = {
        "sha256",        "file_bytes",       "device_type",  "model",     "serial",     "test_name",
        "start_time",    "interval_seconds", "sample_count", "weighting", "unit",       "level",
        "download_time", "added_at",         "added_by",     "site",      "position",   "operator",
        "note",          "weather",          "cal_before",   "cal_after", "overlap_of", "id"};
    static const char* const kSampleColumns[] = {"seq", "at", "value", "recording_id"};
    static const char* const kMarkColumns[] = {"from_time", "to_time", "kind",        "note",
                                               "made_by",   "made_at", "recording_id"};
    static const char* const kAuditColumns[] = {"at", "who", "action", "recording_id", "detail"};
    for (int step = input.Byte() % 8; step > 0 && !input.Done(); --step) {
        const std::uint8_t what = input.Byte() % 7;
        const std::int64_t id = 1 + input.Byte() % 8;
        std::string sql;
        const char* column = nullptr;
        switch (what) {
            case 0:
                column = kRecordingColumns[input.Byte() % std::size(kRecordingColumns)];
                sql = std::string("UPDATE recordings SET ") + column + " = ?1 WHERE id = ?2";
                break;
            case 1:
                column = kSampleColumns[input.Byte() % std::size(kSampleColumns)];
                sql = std::string("UPDATE samples SET ") + column +
                      " = ?1 WHERE recording_id = ?2 AND seq = ?3";
                break;
            case 2:
                sql = "DELETE FROM samples WHERE recording_id = ?2 AND seq >= ?3";
                break;
            case 3:
                sql =
                    "INSERT INTO marks (recording_id, from_time, to_time, kind, note, made_by, "
                    "made_at) VALUES (?2, ?3, ?1, 'exclude', ?1, ?1, ?3)";
                break;
            case 4:
                column = kMarkColumns[input.Byte() % std::size(kMarkColumns)];
                sql = std::string("UPDATE marks SET ") + column + " = ?1";
                break;
            case 5:
                column = kAuditColumns[input.Byte() % std::size(kAuditColumns)];
                sql = std::string("UPDATE audit SET ") + column + " = ?1 WHERE recording_id = ?2";
                break;
            default:
                sql = "UPDATE archive_meta SET value = ?1 WHERE key = 'schema_version'";
                break;
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            continue;
        }
        switch (input.Byte() % 5) {
            case 0:
                sqlite3_bind_null(statement, 1);
                break;
            case 1:
                sqlite3_bind_int64(statement, 1, input.I64());
                break;
            case 2: {
                const std::int64_t bits = input.I64();
                double v = 0;
                std::memcpy(&v, &bits, sizeof v);
                sqlite3_bind_double(statement, 1, v);
                break;
            }
            case 3: {
                const std::vector<std::uint8_t> text = input.Take(input.Byte() % 64);
                sqlite3_bind_text(statement, 1, reinterpret_cast<const char*>(text.data()),
                                  static_cast<int>(text.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const std::vector<std::uint8_t> blob = input.Take(input.U16() % 512);
                sqlite3_bind_blob(statement, 1, blob.data(), static_cast<int>(blob.size()),
                                  SQLITE_TRANSIENT);
                break;
            }
        }
        sqlite3_bind_int64(statement, 2, id);
        sqlite3_bind_int64(statement, 3, input.Byte() % 16);
        if (sqlite3_step(statement) == SQLITE_DONE && sqlite3_changes(db) > 0 && what == 0 &&
            (std::string(column) == "file_bytes" || std::string(column) == "sha256"))
            changed.insert(id);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return changed;
}

// Everything the archive reads back of itself, after the changes.
void ReadBack(const archive::ArchiveUrl& url, const std::set<std::int64_t>& changed) {
    try {
        const auto store = archive::OpenArchive(url, archive::OpenMode::Existing);
        const auto list = store->List({});
        for (const auto& info : list) {
            try {
                (void)store->Get(info.id);
                (void)store->Samples(info.id);
                (void)store->Audit(info.id);
            } catch (const ArchiveError& e) {
                CHECK(*e.what() != '\0');
            }
        }
        (void)store->Audit(std::nullopt);
        const auto problems = store->Verify();
        for (const std::int64_t id : changed) {
            // A recording whose bytes or hash changed is named, unless it is no longer listed
            // under that id (its id changed too) or its new bytes still match its new hash.
            const auto recording = store->Get(id);
            if (!recording || archive::Sha256Hex(recording->fileBytes) == recording->info.sha256)
                continue;
            CHECK(std::any_of(problems.begin(), problems.end(),
                              [&](const auto& p) { return p.id == id; }));
        }
    } catch (const ArchiveError& e) {
        CHECK(*e.what() != '\0');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::filesystem::path root = Folder();
    const std::filesystem::path dir = root / "import";
    const std::filesystem::path archivePath = root / "archive.sqlite";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    for (const char* end : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(root / ("archive.sqlite" + std::string(end)), ec);
    std::filesystem::create_directory(dir);

    const std::vector<Imported> entries = MakeFolder(input, dir);
    const std::string urlText = "sqlite:" + archivePath.string();
    std::ostringstream out;
    std::ostringstream err;
    cli::CliContext context;
    context.out = &out;
    context.err = &err;
    const int code = cli::RunCli(
        {"tessaro-cli", "--archive", urlText, "archive", "import", dir.string()}, context);
    bool all = true;
    for (const Imported& e : entries)
        all = all && e.entry == Entry::File && e.taken;
    CHECK(code == (all ? cli::kExitOk : cli::kExitFailed));
    CHECK(all == err.str().empty());

    const archive::ArchiveUrl url = *archive::ParseArchiveUrl(urlText).url;
    {
        const auto store = archive::OpenArchive(url, archive::OpenMode::Existing);
        CheckImported(*store, entries);
        Use(input, *store);
    }
    ReadBack(url, Tamper(input, archivePath));
    return 0;
}
