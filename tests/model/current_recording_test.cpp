/*
 * Opens a recording from bytes in memory and checks that a good file is taken over whole, that a
 * refused one leaves the earlier recording in place, and that an overlong one is cut to its type's
 * largest size.
 */
#include <gtest/gtest.h>

#include "../support/archive_files.h"
#include "model/current_recording.h"
#include "model/device_type.h"

namespace tessaro::test {
namespace {

TEST(CurrentRecording, OpenBytesTakesWhatOpenWouldTakeAndLeavesTheRecordingOnARefusal) {
    CurrentRecording recording;
    const auto light = RecordFileBytes(kDeviceTypeLight, 20, 1000);
    ASSERT_TRUE(recording.OpenBytes(light));
    EXPECT_EQ(recording.Record().deviceType, kDeviceTypeLight);
    EXPECT_EQ(recording.FileBytes(), light);

    std::vector<std::uint8_t> foreign = RecordFileBytes(kDeviceTypeSound, 20, 1000);
    // Byte 1 belongs to the fixed mark after the type byte, so zeroing it alone gets an otherwise
    // good sound file refused.
    foreign[1] = 0;
    for (const std::vector<std::uint8_t>& refused :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{0x3E, 0x21, 0x21}, foreign}) {
        EXPECT_FALSE(recording.OpenBytes(refused));
        EXPECT_EQ(recording.FileBytes(), light);
    }

    // More than the type's largest file: the rest is not read, as from a file.
    std::vector<std::uint8_t> longer = RecordFileBytes(kDeviceTypeSound, 20, 1000);
    longer.resize(kSoundRecordType.largestFile + 100, 0);
    ASSERT_TRUE(recording.OpenBytes(longer));
    EXPECT_EQ(recording.FileBytes().size(), kSoundRecordType.largestFile);
}

}  // namespace
}  // namespace tessaro::test
