#include <gtest/gtest.h>

#include <fstream>

#include "archive/archive_store.h"
#include "archive/recording_facts.h"
#include "archive_view/archive_access.h"
#include "archive_view_fixture.h"

namespace tessaro::test {
namespace {

using archive::AddStatus;

// A server that is not there: a socket folder that does not exist.
const std::string kAwayServer = "postgresql:///x?host=/nonexistent/socket&port=1&connect_timeout=2";

TEST_F(ArchiveViewTest, ListingAMissingArchiveSaysSoAndMakesNothing) {
    const ArchiveAccess::Listing listing = access_.List({});
    EXPECT_TRUE(listing.missing);
    EXPECT_EQ(listing.error, "");
    EXPECT_TRUE(listing.rows.empty());
    EXPECT_FALSE(std::filesystem::exists(ArchivePath()));
}

TEST_F(ArchiveViewTest, AddListEditAndRemoveSeveral) {
    const auto bytes = RecordFileBytes(kDeviceTypeSound, 20, Day(2026, 5, 1));
    const ArchiveAccess::Added first = access_.Add(bytes);
    ASSERT_TRUE(first.result) << first.error;
    EXPECT_EQ(first.result->status, AddStatus::Added);
    EXPECT_EQ(access_.Add(bytes).result->status, AddStatus::Present);
    const std::int64_t second = AddRecording(Day(2026, 5, 2), "SN0002");

    archive::SurveyEdit edit;
    edit.site = "Quay 4";
    const ArchiveAccess::Changed edited = access_.Edit({first.result->id, second}, edit);
    EXPECT_EQ(edited.count, 2u);
    EXPECT_EQ(edited.error, "");
    for (const auto& info : access_.List({}).rows)
        EXPECT_EQ(info.survey.site, "Quay 4");
    EXPECT_EQ(access_.List({}).rows.front().addedBy, "test");  // the newest start first

    const ArchiveAccess::Changed removed = access_.Remove({first.result->id});
    EXPECT_EQ(removed.count, 1u);
    ASSERT_EQ(access_.List({}).rows.size(), 1u);
    EXPECT_EQ(access_.Get(first.result->id).error,
              "no recording " + std::to_string(first.result->id) + " in the archive");
}

TEST_F(ArchiveViewTest, EditOfARecordingGoneMeanwhileSaysWhichAndStops) {
    const std::int64_t id = AddRecording(Day(2026, 5, 1));
    archive::SurveyEdit edit;
    edit.note = "x";
    const ArchiveAccess::Changed changed = access_.Edit({id, id + 100, id}, edit);
    EXPECT_EQ(changed.count, 1u);
    EXPECT_EQ(changed.error, "no recording " + std::to_string(id + 100) + " in the archive");
}

TEST_F(ArchiveViewTest, ADownloadWhileTheServerIsAwayIsHeldThenAddedWhenAnArchiveAnswers) {
    ArchiveAccess away(kAwayServer, QueueFolder(), "tester");
    const auto bytes = RecordFileBytes(kDeviceTypeLight, 40, Day(2026, 6, 1));
    const archive::KeepOutcome outcome = away.Keep(bytes);
    EXPECT_FALSE(outcome.added);
    EXPECT_TRUE(outcome.held);
    EXPECT_NE(outcome.message.find("held"), std::string::npos) << outcome.message;
    EXPECT_EQ(away.Held(), 1u);
    // The same download again is held once.
    (void)away.Keep(bytes);
    EXPECT_EQ(away.Held(), 1u);
    // Adding the waiting downloads while the server is still away keeps them.
    const ArchiveAccess::Changed still = away.FlushHeld();
    EXPECT_EQ(still.count, 0u);
    EXPECT_NE(still.error, "");
    EXPECT_EQ(away.Held(), 1u);

    away.SetUrl(Url());
    const ArchiveAccess::Changed flushed = away.FlushHeld();
    EXPECT_EQ(flushed.count, 1u) << flushed.error;
    EXPECT_EQ(away.Held(), 0u);
    ASSERT_EQ(access_.List({}).rows.size(), 1u);
    EXPECT_EQ(access_.Get(access_.List({}).rows.front().id).recording->fileBytes, bytes);
}

TEST_F(ArchiveViewTest, KeepAddsWhatTheQueueHoldsBeforeTheNewDownload) {
    ArchiveAccess away(kAwayServer, QueueFolder(), "tester");
    ASSERT_TRUE(away.Keep(RecordFileBytes(kDeviceTypeSound, 10, Day(2026, 6, 1))).held);
    const archive::KeepOutcome outcome =
        access_.Keep(RecordFileBytes(kDeviceTypeSound, 10, Day(2026, 6, 2)));
    ASSERT_TRUE(outcome.added) << outcome.message;
    EXPECT_EQ(access_.Held(), 0u);
    EXPECT_EQ(access_.List({}).rows.size(), 2u);
}

TEST_F(ArchiveViewTest, AUrlWithAPasswordIsRefusedEverywhereAndNeverHolds) {
    ArchiveAccess secret("postgresql://u:hunter2@localhost/db", QueueFolder(), "tester");
    const archive::KeepOutcome outcome =
        secret.Keep(RecordFileBytes(kDeviceTypeSound, 10, Day(2026, 6, 1)));
    EXPECT_FALSE(outcome.held);
    EXPECT_NE(outcome.message.find("password"), std::string::npos);
    EXPECT_EQ(outcome.message.find("hunter2"), std::string::npos);
    EXPECT_NE(secret.List({}).error.find("password"), std::string::npos);
    const ArchiveAccess::Check check = ArchiveAccess::CheckUrl(secret.UrlText());
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.message.find("hunter2"), std::string::npos);
}

TEST_F(ArchiveViewTest, TestConnectionChangesNothing) {
    // Nothing there: fine, and still nothing there afterwards.
    ArchiveAccess::Check check = ArchiveAccess::CheckUrl(Url());
    EXPECT_TRUE(check.ok) << check.message;
    EXPECT_FALSE(std::filesystem::exists(ArchivePath()));

    AddRecording(Day(2026, 5, 1));
    check = ArchiveAccess::CheckUrl(Url());
    EXPECT_TRUE(check.ok);
    EXPECT_EQ(check.message, "The archive answers: 1 recording.");

    // A file that is no archive is named so and left as it was.
    const std::filesystem::path foreign = folder_.path() / "notes.sqlite";
    { std::ofstream(foreign) << "shopping list"; }
    check = ArchiveAccess::CheckUrl("sqlite:" + foreign.string());
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(std::filesystem::file_size(foreign), 13u);

    check = ArchiveAccess::CheckUrl(kAwayServer);
    EXPECT_FALSE(check.ok);
    EXPECT_NE(check.message, "");
}

TEST_F(ArchiveViewTest, AnArchiveThatAppearsLaterIsListedWithoutAnotherSetUp) {
    EXPECT_TRUE(access_.List({}).missing);
    AddRecording(Day(2026, 5, 1));  // another program makes it
    const ArchiveAccess::Listing listing = access_.List({});
    EXPECT_FALSE(listing.missing);
    EXPECT_EQ(listing.rows.size(), 1u);
}

}  // namespace
}  // namespace tessaro::test

namespace tessaro::test {
namespace {

// A live recording (Record On PC, tessaro-cli monitor --archive) opens in the Record view as a
// record file while it fits one; a longer one is said, not opened empty.
TEST_F(ArchiveViewTest, ALiveRecordingOpensAsARecordFileWhileItFitsOne) {
    const auto open = [&](std::int64_t samples) {
        auto store =
            archive::OpenArchive(*archive::ParseArchiveUrl(Url()).url, archive::OpenMode::Create);
        const std::string token = "tok" + std::to_string(samples);
        const std::int64_t id = store->BeginLive(
            {RecordFileBytes(kDeviceTypeSound, 0, Day(2026, 5, 1), "LIVE1"), token, "me"});
        archive::LiveBatch batch;
        batch.close = true;
        for (std::int64_t k = 0; k < samples; ++k)
            batch.samples.emplace_back(1767441600 + k, 60.5);
        (void)store->AppendLive(id, batch);
        return id;
    };
    const ArchiveAccess::Fetched shortOne = access_.Get(open(50));
    ASSERT_TRUE(shortOne.recording) << shortOne.error;
    const RecordData record = archive::DecodeArchivedBytes(shortOne.recording->fileBytes);
    ASSERT_EQ(record.SampleCount(), 50u);
    EXPECT_FLOAT_EQ(record.samples[49], 60.5f);
    const ArchiveAccess::Fetched longOne = access_.Get(open(40000));
    EXPECT_FALSE(longOne.recording);
    EXPECT_NE(longOne.error.find("more than a record file holds"), std::string::npos)
        << longOne.error;
}

}  // namespace
}  // namespace tessaro::test
