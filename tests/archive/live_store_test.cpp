// Live recordings in the store, on SQLite and on the throw-away PostgreSQL server: they run past
// what a record file holds, a start or batch sent twice is taken once, and they read back as a
// recording like a download.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "archive/archive_schema.h"
#include "archive/archive_store.h"
#include "archive/live_recording.h"
#include "archive_fixture.h"
#include "model/device_time.h"
#include "report/record_list.h"

namespace tessaro::test {
namespace {

using archive::ArchiveError;
using archive::ArchiveFault;
using archive::LiveAppendStatus;
using archive::LiveBatch;
using archive::LiveStart;
using archive::RecordingKind;
using ::testing::HasSubstr;

class LiveStoreTest : public StoreTest {
protected:
    static constexpr std::uint32_t kStart = 1700000000;  // device time

    static LiveStart Start(const std::string& token, std::int32_t type = kDeviceTypeSound) {
        return LiveStart{RecordFileBytes(type, 0, kStart, "LIVE42"), token, "monitor"};
    }
    // `n` samples from `first` on, one a second, 60.0 + k % 10 / 10 dB.
    static LiveBatch Batch(std::int64_t number, std::int64_t first, std::int64_t n) {
        LiveBatch b;
        b.number = number;
        b.firstSeq = first;
        b.who = "monitor";
        const std::int64_t at0 = FromDeviceTime(kStart);
        for (std::int64_t k = first; k < first + n; ++k)
            b.samples.emplace_back(at0 + k, 60.0 + static_cast<double>(k % 10) / 10.0);
        return b;
    }
};

TEST_P(LiveStoreTest, ALiveRecordingRunsPastARecordFileAndReadsBackAsARecording) {
    auto store = Open();
    const std::int64_t id = store->BeginLive(Start("tok-a"));
    {
        const auto open = store->Get(id);
        ASSERT_TRUE(open);
        EXPECT_EQ(open->info.kind, RecordingKind::Live);
        EXPECT_TRUE(open->info.liveOpen);
        EXPECT_EQ(open->info.sampleCount, 0);
        EXPECT_EQ(open->info.serial, "LIVE42");
        EXPECT_EQ(open->info.unit, "dB");
    }
    // 40,000 samples in four commits, past the 32,768 of a meter's memory.
    std::int64_t seq = 0;
    for (std::int64_t b = 0; b < 4; ++b) {
        LiveBatch batch = Batch(b, seq, 10000);
        if (b == 1)
            batch.marks.push_back({FromDeviceTime(kStart) + 12000, FromDeviceTime(kStart) + 12000,
                                   "High alarm: 95.0 dB above 85.0 dB"});
        batch.close = b == 3;
        EXPECT_EQ(store->AppendLive(id, batch), LiveAppendStatus::Added);
        seq += 10000;
    }
    const auto recording = store->Get(id);
    ASSERT_TRUE(recording);
    EXPECT_FALSE(recording->info.liveOpen);
    EXPECT_EQ(recording->info.sampleCount, 40000);
    ASSERT_EQ(recording->marks.size(), 1u);
    EXPECT_EQ(recording->marks[0].kind, archive::MarkKind::Event);
    EXPECT_EQ(recording->marks[0].note, "High alarm: 95.0 dB above 85.0 dB");

    const RecordData record = archive::LoadArchivedRecord(*store, *recording);
    ASSERT_EQ(record.SampleCount(), 40000u);
    const RecordRows rows = FillRecords(record, std::nullopt);
    ASSERT_EQ(rows.RowsShown(), 40000u);
    EXPECT_EQ(rows.times.front(), FromDeviceTime(kStart));
    EXPECT_EQ(rows.times.back(), FromDeviceTime(kStart) + 39999);
    EXPECT_NEAR(rows.values[33333], 60.3, 1e-6);
    // The level is the energy mean of 60.0 ... 60.9 dB, as for a download.
    ASSERT_TRUE(recording->info.level);
    double energy = 0;
    for (int k = 0; k < 10; ++k)
        energy += std::pow(10.0, (60.0 + k / 10.0) / 10.0);
    EXPECT_NEAR(*recording->info.level, 10 * std::log10(energy / 10), 1e-3);
    EXPECT_TRUE(store->Verify().empty());
    // In the list like any other, and the trail says who started and closed it.
    const auto list = store->List({});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].sampleCount, 40000);
    const auto trail = store->Audit(id);
    ASSERT_EQ(trail.size(), 2u);
    EXPECT_EQ(trail[0].action, "add");
    EXPECT_EQ(trail[1].action, "close");
}

TEST_P(LiveStoreTest, AStartOrABatchSentTwiceIsTakenOnce) {
    auto store = Open();
    const std::int64_t id = store->BeginLive(Start("tok-b"));
    EXPECT_EQ(store->BeginLive(Start("tok-b")), id);
    EXPECT_NE(store->BeginLive(Start("tok-c")), id) << "the same header under another token";
    EXPECT_EQ(store->AppendLive(id, Batch(0, 0, 5)), LiveAppendStatus::Added);
    EXPECT_EQ(store->AppendLive(id, Batch(0, 0, 5)), LiveAppendStatus::AlreadyThere);
    EXPECT_EQ(store->AppendLive(id, Batch(1, 5, 5)), LiveAppendStatus::Added);
    EXPECT_EQ(store->Samples(id).size(), 10u);
    EXPECT_EQ(store->Get(id)->info.sampleCount, 10);
}

TEST_P(LiveStoreTest, BatchesThatCannotFollowAreRefusedAndChangeNothing) {
    auto store = Open();
    const auto download = store->Add(RecordFileBytes(kDeviceTypeSound, 20, 1000), NoSurvey(), "x");
    const std::int64_t id = store->BeginLive(Start("tok-d"));
    ASSERT_EQ(store->AppendLive(id, Batch(0, 0, 5)), LiveAppendStatus::Added);
    struct Case {
        const char* what;
        std::int64_t recording;
        LiveBatch batch;
        ArchiveFault fault;
    };
    const std::vector<Case> cases = {
        {"a batch skipped", id, Batch(2, 5, 5), ArchiveFault::BadRecord},
        {"samples skipped", id, Batch(1, 7, 5), ArchiveFault::BadRecord},
        {"a download", download.id, Batch(0, 0, 5), ArchiveFault::BadRecord},
        {"no such recording", id + 100, Batch(0, 0, 5), ArchiveFault::NotFound},
    };
    for (const Case& c : cases) {
        try {
            (void)store->AppendLive(c.recording, c.batch);
            ADD_FAILURE() << c.what << " was taken";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.Fault(), c.fault) << c.what << ": " << e.what();
        }
    }
    EXPECT_EQ(store->Samples(id).size(), 5u);
    EXPECT_EQ(store->Samples(download.id).size(), 20u);
    // Closed, it takes nothing more.
    LiveBatch close = Batch(1, 5, 0);
    close.close = true;
    ASSERT_EQ(store->AppendLive(id, close), LiveAppendStatus::Added);
    EXPECT_THROW((void)store->AppendLive(id, Batch(2, 5, 1)), ArchiveError);
    EXPECT_EQ(store->Samples(id).size(), 5u);
    // Bad starts.
    LiveStart withSamples = Start("tok-e");
    withSamples.header = RecordFileBytes(kDeviceTypeSound, 3, kStart);
    EXPECT_THROW((void)store->BeginLive(withSamples), ArchiveError);
    EXPECT_THROW((void)store->BeginLive(Start("")), ArchiveError);
}

TEST_P(LiveStoreTest, VerifyNamesALiveRecordingWhoseHeaderOrRowsChanged) {
    auto store = Open();
    const std::int64_t a = store->BeginLive(Start("tok-f"));
    const std::int64_t b = store->BeginLive(Start("tok-g"));
    ASSERT_EQ(store->AppendLive(a, Batch(0, 0, 5)), LiveAppendStatus::Added);
    ASSERT_EQ(store->AppendLive(b, Batch(0, 0, 5)), LiveAppendStatus::Added);
    EXPECT_TRUE(store->Verify().empty());
    RawSql("UPDATE recordings SET live_token = 'tok-x' WHERE id = " + std::to_string(a));
    RawSql("DELETE FROM samples WHERE recording_id = " + std::to_string(b) + " AND seq = 4");
    const auto problems = store->Verify();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].id, a);
    EXPECT_THAT(problems[0].message, HasSubstr("SHA-256"));
    EXPECT_EQ(problems[1].id, b);
    EXPECT_THAT(problems[1].message, HasSubstr("not whole"));
}

TEST_P(LiveStoreTest, AnArchiveOfTheFirstSchemaIsReadAsItIsAndMigratedByTheFirstLiveStart) {
    RawSql(GetParam() == Engine::Sqlite ? archive::SqliteSchemaSql()
                                        : archive::PostgresSchemaSql());
    RawSql(
        "INSERT INTO recordings (sha256, file_bytes, device_type, model, serial, serial_key, "
        "test_name, test_name_key, start_time, interval_seconds, sample_count, weighting, unit, "
        "download_time, added_at, added_by, site, site_key, position, operator, operator_key, "
        "note, note_key, weather) VALUES ('00', '', 6, 'Sound Level Meter', 'S', 's', '', '', "
        "1, 1, 0, 'A', 'dB', 1, 1, 'old', '', '', '', '', '', '', '', '')");
    {
        auto reader = Open(archive::OpenMode::Existing);
        const auto list = reader->List({});
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].kind, RecordingKind::Download);
    }
    auto store = Open();
    const std::int64_t id = store->BeginLive(Start("tok-h"));
    const auto list = store->List({});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(store->Get(id)->info.kind, RecordingKind::Live);
    EXPECT_EQ(store->Init(), archive::kSchemaVersion);
}

INSTANTIATE_TEST_SUITE_P(Engines, LiveStoreTest,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace tessaro::test
