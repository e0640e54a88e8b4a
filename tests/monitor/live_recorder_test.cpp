// The live recorder and its spooling writer against a real SQLite archive: commits at least every
// 10 s, recordings that end at a gap, alarm marks, and an archive that is away for a while or a
// run that was killed with its readings still in the spool.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "../support/archive_files.h"
#include "../support/temp_folder.h"
#include "archive/archive_store.h"
#include "archive/live_recording.h"
#include "model/device_time.h"
#include "model/device_type.h"
#include "monitor/live_archive_writer.h"
#include "monitor/live_recorder.h"
#include "monitor/live_spool.h"

namespace tessaro {
namespace {

using archive::ArchiveError;
using archive::ArchiveFault;
using ::testing::HasSubstr;

constexpr std::time_t kT0 = 1767441600;  // 2026-01-03 12:00 UTC

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines)
        all += l + "\n";
    return all;
}

// The archive as a server that may go away: every call fails while `reachable` is false.
class FlakyStore final : public archive::ArchiveStore {
public:
    FlakyStore(std::unique_ptr<archive::ArchiveStore> store, const bool& reachable)
        : store_(std::move(store)), reachable_(reachable) {}
    int Init() override { return Up().Init(); }
    archive::AddResult Add(std::span<const std::uint8_t> b, const archive::SurveyFields& s,
                           const std::string& w) override {
        return Up().Add(b, s, w);
    }
    std::vector<archive::RecordingInfo> List(const archive::ArchiveFilter& f) override {
        return Up().List(f);
    }
    std::optional<archive::ArchivedRecording> Get(std::int64_t id) override { return Up().Get(id); }
    std::optional<std::int64_t> FindBySha256(const std::string& sha) override {
        return Up().FindBySha256(sha);
    }
    bool Edit(std::int64_t id, const archive::SurveyEdit& e, const std::string& w) override {
        return Up().Edit(id, e, w);
    }
    bool Remove(std::int64_t id, const std::string& w) override { return Up().Remove(id, w); }
    std::int64_t AddMark(const archive::Mark& m, const std::string& w) override {
        return Up().AddMark(m, w);
    }
    bool EditMark(std::int64_t id, const std::string& note, const std::string& w) override {
        return Up().EditMark(id, note, w);
    }
    bool RemoveMark(std::int64_t id, const std::string& w) override {
        return Up().RemoveMark(id, w);
    }
    std::vector<archive::VerifyProblem> Verify() override { return Up().Verify(); }
    std::vector<archive::AuditEntry> Audit(std::optional<std::int64_t> id) override {
        return Up().Audit(id);
    }
    std::vector<std::pair<std::int64_t, double>> Samples(std::int64_t id) override {
        return Up().Samples(id);
    }
    std::int64_t BeginLive(const archive::LiveStart& s) override { return Up().BeginLive(s); }
    archive::LiveAppendStatus AppendLive(std::int64_t id, const archive::LiveBatch& b) override {
        return Up().AppendLive(id, b);
    }

private:
    archive::ArchiveStore& Up() {
        if (!reachable_)
            throw ArchiveError(ArchiveFault::Unreachable, "the archive server went away");
        return *store_;
    }
    std::unique_ptr<archive::ArchiveStore> store_;
    const bool& reachable_;
};

class LiveRecorderTest : public ::testing::Test {
protected:
    archive::ArchiveUrl Url() const {
        return *archive::ParseArchiveUrl("sqlite:" + (folder_.path() / "a.sqlite").string()).url;
    }
    std::unique_ptr<LiveArchiveWriter> Writer(const std::filesystem::path& spool) {
        return std::make_unique<LiveArchiveWriter>(
            [this]() -> std::unique_ptr<archive::ArchiveStore> {
                ++opens_;
                if (!reachable_)
                    throw ArchiveError(ArchiveFault::Unreachable, "the archive server went away");
                return std::make_unique<FlakyStore>(
                    archive::OpenArchive(Url(), archive::OpenMode::Create), reachable_);
            },
            spool, "run.spool");
    }
    static LiveRecorder::Settings Settings(std::uint32_t interval = 1) {
        LiveRecorder::Settings s;
        s.deviceType = kDeviceTypeSound;
        s.param.SetSerialNumber("REC1");
        s.param.SetNoiseAlarmHigh(850);
        s.intervalSeconds = interval;
        s.who = "tester";
        return s;
    }
    std::unique_ptr<archive::ArchiveStore> Store() const {
        return archive::OpenArchive(Url(), archive::OpenMode::Create);
    }
    // The recordings in the archive, oldest first.
    std::vector<archive::ArchivedRecording> Recordings() const {
        auto store = Store();
        std::vector<archive::ArchivedRecording> all;
        auto list = store->List({});
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            all.push_back(*store->Get(it->id));
        std::sort(all.begin(), all.end(),
                  [](const auto& a, const auto& b) { return a.info.id < b.info.id; });
        return all;
    }
    std::int64_t Stored(LiveArchiveWriter& writer, const LiveRecorder& recorder) const {
        const auto id = writer.IdOf(recorder.Token());
        return id ? Store()->Get(*id)->info.sampleCount : 0;
    }

    test::TempFolder folder_;
    bool reachable_ = true;
    int opens_ = 0;
};

TEST_F(LiveRecorderTest, ReadingsAreCommittedAtLeastEveryTenSecondsAndTheCloseEndsTheRecording) {
    auto writer = Writer(folder_.path() / "spool");
    LiveRecorder recorder(*writer, Settings());
    for (int k = 0; k < 45; ++k) {
        // Polls a little late, as a real meter answers.
        const std::int64_t ms = k * 1000 + (k % 3) * 40;
        recorder.Reading(kT0 + k, ms, 60.0 + k % 5);
        recorder.AfterPoll(ms);
        const std::int64_t stored = Stored(*writer, recorder);
        EXPECT_GE(stored, k + 1 - 10) << "after reading " << k;
        EXPECT_LE(stored, k + 1);
    }
    EXPECT_LT(opens_, 3) << "one connection serves the run";
    recorder.Close();
    const auto all = Recordings();
    ASSERT_EQ(all.size(), 1u);
    const auto& info = all[0].info;
    EXPECT_EQ(info.kind, archive::RecordingKind::Live);
    EXPECT_FALSE(info.liveOpen);
    EXPECT_EQ(info.sampleCount, 45);
    EXPECT_EQ(info.serial, "REC1");
    EXPECT_EQ(info.intervalSeconds, 1u);
    EXPECT_EQ(info.startTime, ToDeviceTime(kT0));
    EXPECT_TRUE(info.level.has_value());
    const auto rows = Store()->Samples(info.id);
    ASSERT_EQ(rows.size(), 45u);
    EXPECT_EQ(rows[44].first, kT0 + 44);
    EXPECT_DOUBLE_EQ(rows[44].second, 64.0);
    EXPECT_FALSE(std::filesystem::exists(writer->SpoolPath()));
}

TEST_F(LiveRecorderTest, AGapOrAMissedPollEndsTheRecordingAndAlarmsAreEventMarks) {
    auto writer = Writer(folder_.path() / "spool");
    LiveRecorder recorder(*writer, Settings(2));
    std::int64_t ms = 0;
    for (int k = 0; k < 5; ++k, ms += 2000) {
        recorder.Reading(kT0 + ms / 1000, ms, 90.0);
        if (k == 3)
            recorder.Mark(kT0 + ms / 1000, "High alarm: 90.0 dB above 85.0 dB");
        recorder.AfterPoll(ms);
    }
    recorder.Gap(kT0 + ms / 1000, "the meter is not attached");
    ms += 6000;
    for (int k = 0; k < 3; ++k, ms += 2000)
        recorder.Reading(kT0 + ms / 1000, ms, 70.0);
    // One poll late by 1.5 s (less than an interval): its slot keeps the reading before.
    ms += 1500;
    recorder.Reading(kT0 + ms / 1000, ms, 72.0);
    ms += 2000;
    ms += 4000;  // two polls missed without a failure: a hole all the same
    for (int k = 0; k < 2; ++k, ms += 2000)
        recorder.Reading(kT0 + ms / 1000, ms, 71.0);
    recorder.Close();
    const auto all = Recordings();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].info.sampleCount, 5);
    ASSERT_EQ(all[1].info.sampleCount, 5);
    const auto held = Store()->Samples(all[1].info.id);
    EXPECT_DOUBLE_EQ(held[2].second, 70.0);
    EXPECT_DOUBLE_EQ(held[3].second, 70.0) << "the late poll's slot holds the reading before";
    EXPECT_DOUBLE_EQ(held[4].second, 72.0);
    EXPECT_EQ(all[2].info.sampleCount, 2);
    EXPECT_EQ(all[1].info.startTime, ToDeviceTime(kT0 + 16));
    EXPECT_EQ(all[0].info.intervalSeconds, 2u);
    ASSERT_EQ(all[0].marks.size(), 2u);
    EXPECT_EQ(all[0].marks[0].note, "High alarm: 90.0 dB above 85.0 dB");
    EXPECT_EQ(all[0].marks[0].fromTime, kT0 + 6);
    EXPECT_EQ(all[0].marks[1].note, "No reading: the meter is not attached");
    EXPECT_EQ(all[0].marks[1].fromTime, kT0 + 8);
    for (const auto& r : all)
        EXPECT_FALSE(r.info.liveOpen);
}

TEST_F(LiveRecorderTest, WhileTheArchiveIsAwayReadingsWaitInTheSpoolAndFollowInOrder) {
    auto writer = Writer(folder_.path() / "spool");
    LiveRecorder recorder(*writer, Settings());
    for (int k = 0; k < 90; ++k) {
        reachable_ = k < 15 || k >= 60;
        recorder.Reading(kT0 + k, k * 1000, 50.0 + k % 10);
        recorder.AfterPoll(k * 1000);
        if (k == 40) {
            EXPECT_GT(writer->Waiting(), 0u);
            EXPECT_TRUE(std::filesystem::exists(writer->SpoolPath()));
        }
    }
    const std::string said = Joined(writer->TakeMessages());
    EXPECT_THAT(said, HasSubstr("the archive server went away; the readings wait in"));
    EXPECT_THAT(said, HasSubstr("answers again"));
    recorder.Close();
    EXPECT_EQ(writer->Waiting(), 0u);
    EXPECT_FALSE(std::filesystem::exists(writer->SpoolPath()));
    const auto all = Recordings();
    ASSERT_EQ(all.size(), 1u);
    const auto rows = Store()->Samples(all[0].info.id);
    ASSERT_EQ(rows.size(), 90u);
    for (int k = 0; k < 90; ++k) {
        ASSERT_EQ(rows[k].first, kT0 + k);
        ASSERT_DOUBLE_EQ(rows[k].second, 50.0 + k % 10);
    }
}

TEST_F(LiveRecorderTest, ASpoolLeftByAKilledRunIsSentByTheNextRunAndItsRecordingClosed) {
    const auto left = folder_.path() / "left";
    {
        // The archive answers for the first seconds, then is away until the run is killed.
        auto writer = Writer(folder_.path() / "spool");
        LiveRecorder recorder(*writer, Settings());
        for (int k = 0; k < 40; ++k) {
            reachable_ = k < 12;
            recorder.Reading(kT0 + k, k * 1000, 55.0);
            recorder.AfterPoll(k * 1000);
        }
        // What a kill leaves: the spool as it is now, and a line cut short.
        std::filesystem::create_directories(left);
        std::filesystem::copy_file(writer->SpoolPath(), left / "monitor-old.spool");
        std::ofstream(left / "monitor-old.spool", std::ios::app) << "A 00ff 9 0";
    }
    const auto before = Recordings();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_LT(before[0].info.sampleCount, 40);
    EXPECT_TRUE(before[0].info.liveOpen);

    reachable_ = true;
    auto next = Writer(left);
    EXPECT_THAT(Joined(next->TakeMessages()), HasSubstr("sent first"));
    next->Retry();
    EXPECT_EQ(next->Waiting(), 0u);
    EXPECT_FALSE(std::filesystem::exists(left / "monitor-old.spool"));
    const auto after = Recordings();
    ASSERT_EQ(after.size(), 1u);
    // Every reading the killed run committed to the spool (all but the last 10 s at most).
    EXPECT_GE(after[0].info.sampleCount, 30);
    EXPECT_FALSE(after[0].info.liveOpen);
    EXPECT_TRUE(Store()->Verify().empty());
}

TEST(LiveSpoolTest, EntriesKeepEveryByteAndADamagedLineIsSaid) {
    archive::LiveBatch batch;
    batch.number = 3;
    batch.firstSeq = 70;
    batch.samples = {{1767441600, 60.1}, {1767441601, -0.30000000000000004}};
    batch.marks = {{5, 6, std::string("a b\n\0\xff", 7)}};
    batch.close = true;
    batch.who = "";
    const LiveEntry entry{LiveEntry::Append{"tok", batch}};
    const auto back = LiveSpool::Parse(LiveSpool::Line(entry));
    ASSERT_TRUE(back);
    const auto& a = std::get<LiveEntry::Append>(back->what);
    EXPECT_EQ(a.token, "tok");
    EXPECT_EQ(a.batch.number, 3);
    EXPECT_EQ(a.batch.firstSeq, 70);
    EXPECT_EQ(a.batch.samples, batch.samples);
    ASSERT_EQ(a.batch.marks.size(), 1u);
    EXPECT_EQ(a.batch.marks[0].note, batch.marks[0].note);
    EXPECT_TRUE(a.batch.close);

    const LiveEntry start{
        archive::LiveStart{test::RecordFileBytes(kDeviceTypeLight, 0, 5), "t2", "me"}};
    EXPECT_EQ(LiveSpool::Line(*LiveSpool::Parse(LiveSpool::Line(start))), LiveSpool::Line(start));
    for (const char* bad : {"", "Z 00", "A 00 1 0 0 - 2 5 6.0", "A 00 1 0 0 - 99999999999 1",
                            "B 0 00 -", "A 00 1 0 0 - 0 0 extra"})
        EXPECT_FALSE(LiveSpool::Parse(bad)) << bad;

    test::TempFolder folder;
    const auto path = folder.path() / "x.spool";
    std::ofstream(path) << LiveSpool::Line(start) << "\nA nonsense\n"
                        << LiveSpool::Line(entry) << "\n"
                        << LiveSpool::Line(entry);
    std::string error;
    const auto entries = LiveSpool::Read(path, error);
    EXPECT_EQ(entries.size(), 2u) << "the damaged line and the line cut short are left out";
    EXPECT_THAT(error, HasSubstr("damaged at line 2"));
}

}  // namespace
}  // namespace tessaro
