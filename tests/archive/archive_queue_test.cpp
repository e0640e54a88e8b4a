#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "archive/archive_queue.h"
#include "archive/archive_url.h"
#include "archive_fixture.h"

namespace tessaro::test {
namespace {

using archive::ArchiveQueue;
using archive::KeepDownload;

TEST(ArchiveQueue, ADownloadMadeWhileTheServerIsAwayIsHeldOnceAndAddedWhenItAnswers) {
    TempFolder folder;
    ArchiveQueue queue(folder.path() / "queue");
    const auto away =
        *archive::ParseArchiveUrl("postgresql:///x?host=/nonexistent&port=1&connect_timeout=2").url;
    const auto first = RecordFileBytes(kDeviceTypeSound, 30, 1000);
    const auto second = RecordFileBytes(kDeviceTypeLight, 30, 2000);
    for (const auto* bytes : {&first, &second, &first}) {
        const auto outcome = KeepDownload(away, queue, *bytes, "kim");
        EXPECT_FALSE(outcome.added);
        EXPECT_TRUE(outcome.held);
        EXPECT_THAT(outcome.message, ::testing::HasSubstr("cannot reach the archive server"));
        EXPECT_THAT(outcome.message, ::testing::HasSubstr("held"));
    }
    EXPECT_EQ(queue.Held().size(), 2u);

    // The archive answers again: the held downloads go in before the new one.
    const auto there =
        *archive::ParseArchiveUrl("sqlite:" + (folder.path() / "a.sqlite").string()).url;
    const auto third = RecordFileBytes(kDeviceTypeSound, 30, 3000);
    const auto outcome = KeepDownload(there, queue, third, "kim");
    ASSERT_TRUE(outcome.added) << outcome.message;
    EXPECT_EQ(outcome.added->status, archive::AddStatus::Added);
    EXPECT_TRUE(queue.Held().empty());
    auto store = archive::OpenArchive(there, archive::OpenMode::Existing);
    EXPECT_EQ(store->List({}).size(), 3u);
    // Held again after it is in: it is not added twice.
    ASSERT_TRUE(queue.Hold(first, nullptr));
    const auto flushed = queue.Flush(*store, "kim");
    EXPECT_EQ(flushed.added, 1u);
    EXPECT_EQ(store->List({}).size(), 3u);
}

TEST(ArchiveQueue, ARefusedRightIsSaidAndNotHeld) {
    TempFolder folder;
    ArchiveQueue queue(folder.path() / "queue");
    const auto foreign = folder.path() / "notes.txt";
    std::ofstream(foreign) << "not an archive";
    const auto url = *archive::ParseArchiveUrl("sqlite:" + foreign.string()).url;
    const auto outcome = KeepDownload(url, queue, RecordFileBytes(kDeviceTypeSound, 3, 1), "kim");
    EXPECT_FALSE(outcome.added);
    EXPECT_FALSE(outcome.held);
    EXPECT_THAT(outcome.message, ::testing::HasSubstr("not an archive"));
    EXPECT_TRUE(queue.Held().empty());
}

}  // namespace
}  // namespace tessaro::test
