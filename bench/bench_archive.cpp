// The measurement archive: adding the largest recording (its sample rows included) to SQLite and
// to PostgreSQL over a Unix socket, listing 10,000 recordings with a search filter, opening one
// back into a recording, and importing a folder of 1,000 record files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "archive/archive_store.h"
#include "archive/archive_url.h"
#include "archive/recording_facts.h"
#include "support/archive_files.h"
#include "support/pg_server.h"
#include "support/temp_folder.h"

namespace {

using tessaro::kDeviceTypeSound;
using tessaro::test::RecordFileBytes;
namespace archive = tessaro::archive;

constexpr std::uint16_t kLargest = 32512;

archive::ArchiveUrl SqliteUrl(const std::filesystem::path& path) {
    return *archive::ParseArchiveUrl("sqlite:" + path.string()).url;
}

// Each iteration adds another largest recording (new bytes each time, so none is "present").
void AddLargest(benchmark::State& state, const archive::ArchiveUrl& url) {
    auto store = archive::OpenArchive(url, archive::OpenMode::Create);
    store->Init();
    std::uint32_t start = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        const auto bytes = RecordFileBytes(kDeviceTypeSound, kLargest, start += 86400);
        state.ResumeTiming();
        benchmark::DoNotOptimize(store->Add(bytes, {}, "bench"));
    }
}

void BM_ArchiveAddLargestSqlite(benchmark::State& state) {
    tessaro::test::TempFolder folder;
    AddLargest(state, SqliteUrl(folder.path() / "a.sqlite"));
}
BENCHMARK(BM_ArchiveAddLargestSqlite)->Unit(benchmark::kMillisecond);

void BM_ArchiveAddLargestPostgres(benchmark::State& state) {
    tessaro::test::PgServer& server = tessaro::test::PgServer::Shared();
    if (!server.Running()) {
        state.SkipWithError(("no PostgreSQL server: " + server.Why()).c_str());
        return;
    }
    AddLargest(state, *archive::ParseArchiveUrl(server.Url(server.NewDatabase())).url);
}
BENCHMARK(BM_ArchiveAddLargestPostgres)->Unit(benchmark::kMillisecond);

// 10,000 small recordings, one site in a hundred matching the filter.
class TenThousand {
public:
    TenThousand() {
        auto store = archive::OpenArchive(SqliteUrl(Path()), archive::OpenMode::Create);
        for (int k = 0; k < 10000; ++k) {
            archive::SurveyFields survey;
            survey.site = (k % 100 == 0 ? "Harbour Gate " : "Yard ") + std::to_string(k);
            (void)store->Add(RecordFileBytes(kDeviceTypeSound, 60, 1000 + k * 3600), survey, "b");
        }
    }
    [[nodiscard]] std::filesystem::path Path() const { return folder_.path() / "big.sqlite"; }

private:
    tessaro::test::TempFolder folder_;
};

TenThousand& Archive10k() {
    static TenThousand archive;
    return archive;
}

void BM_ArchiveList10000WithFilterSqlite(benchmark::State& state) {
    auto store = archive::OpenArchive(SqliteUrl(Archive10k().Path()), archive::OpenMode::Existing);
    archive::ArchiveFilter filter;
    filter.anyText = "harbour";
    for (auto _ : state) {
        const auto list = store->List(filter);
        if (list.size() != 100)
            state.SkipWithError("the filter found the wrong recordings");
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_ArchiveList10000WithFilterSqlite)->Unit(benchmark::kMillisecond);

// Fetching one recording of the 10,000 and decoding it, as opening it in the Record view does
// before the view's own load.
void BM_ArchiveOpenOneOf10000Sqlite(benchmark::State& state) {
    auto store = archive::OpenArchive(SqliteUrl(Archive10k().Path()), archive::OpenMode::Existing);
    std::int64_t id = 1;
    for (auto _ : state) {
        const auto recording = store->Get(id);
        benchmark::DoNotOptimize(archive::DecodeArchivedBytes(recording->fileBytes));
        id = id % 10000 + 1;
    }
}
BENCHMARK(BM_ArchiveOpenOneOf10000Sqlite)->Unit(benchmark::kMillisecond);

// A folder of 1,000 record files of a day's recording each, read and added one by one.
void BM_ArchiveImport1000FilesSqlite(benchmark::State& state) {
    tessaro::test::TempFolder folder;
    const auto files = folder.path() / "files";
    std::filesystem::create_directories(files);
    for (int k = 0; k < 1000; ++k) {
        const auto bytes = RecordFileBytes(kDeviceTypeSound, 1440, 1000 + k * 86400);
        std::ofstream(files / ("r" + std::to_string(k) + ".TRec"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    int round = 0;
    for (auto _ : state) {
        auto store = archive::OpenArchive(
            SqliteUrl(folder.path() / ("a" + std::to_string(round++) + ".sqlite")),
            archive::OpenMode::Create);
        for (const auto& entry : std::filesystem::directory_iterator(files)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            benchmark::DoNotOptimize(store->Add(bytes, {}, "bench"));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ArchiveImport1000FilesSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
