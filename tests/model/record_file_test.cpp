/*
 * Builds record files in memory, passes them through a real folder, and decodes them into samples.
 * MakeBuffer lays out a 96-byte header with samples after it but leaves the four leading bytes
 * zero; WriteRecordFile fills them in, and tests that hand their own bytes to ReadRecordFile set
 * them themselves. ReadRecordFile gives back the type and the raw bytes, which DecodeRecord turns
 * into a header and float samples. The header's count, the samples present and the type's limit
 * can disagree, and the smallest of them has to win.
 */
#include "model/record_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../support/fifo_watchdog.h"
#include "model/byte_order.h"
#include "model/device_type.h"
#include "model/record_data.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;

// A buffer laid out as a record file holding `count` samples (and claiming `claimed`).
std::vector<std::uint8_t> MakeBuffer(std::int32_t deviceType, std::size_t count,
                                     std::size_t claimed) {
    // The result is used unchecked, so only a type that has records may be passed. A sample takes
    // 3 bytes for light and 2 for sound: 25 samples make 96 + 75 = 171 or 96 + 50 = 146 bytes.
    const RecordTypeInfo* type = RecordTypeOf(deviceType);
    std::vector<std::uint8_t> buffer(kRecordHeaderSize + count * type->sampleBytes);
    // The count sits in bytes 83 and 84, low byte first, so it can claim at most 65535. It is
    // given apart from the real number of samples so that a test can make the header disagree with
    // the data.
    StoreLE16(&buffer[83], static_cast<std::uint16_t>(claimed));
    StoreLE32(&buffer[4], 1700000000);
    for (std::size_t j = 0; j < count; ++j) {
        std::uint8_t* p = &buffer[kRecordHeaderSize + j * type->sampleBytes];
        if (deviceType == kDeviceTypeSound) {
            StoreLE16(p, static_cast<std::uint16_t>(400 + j % 300));
        } else {
            StoreLE24(p, static_cast<std::uint32_t>(j * 37));
        }
    }
    return buffer;
}

class RecordFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs side by side out of each other's files;
        // remains under the same name are cleared before use.
        dir_ = fs::temp_directory_path() /
               ("tessaro-record-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // Owner rights come back first because a folder without them cannot be emptied, and the
        // error_code forms keep a failed cleanup from throwing.
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    // Puts bytes on disk without WriteRecordFile, so a test can store malformed files. An existing
    // file is overwritten, and the stream closes on return, before the caller uses the path.
    fs::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Reads without ReadRecordFile, to check the writer on its own. A file that cannot be opened
    // comes back as no bytes.
    static std::vector<std::uint8_t> Slurp(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir_;
};

TEST_F(RecordFileTest, WriteThenReadEachType) {
    for (std::int32_t type : {kDeviceTypeSound, kDeviceTypeLight}) {
        auto buffer = MakeBuffer(type, 25, 25);
        const fs::path path = dir_ / ("rec" + std::to_string(type) + ".TRec");
        ASSERT_TRUE(WriteRecordFile(type, buffer, path));
        const auto bytes = Slurp(path);
        const RecordTypeInfo* info = RecordTypeOf(type);
        EXPECT_EQ(bytes.size(), 96 + 25 * info->sampleBytes);
        EXPECT_EQ(bytes[0], info->typeByte);
        EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "!!0");

        std::vector<std::uint8_t> read;
        EXPECT_EQ(ReadRecordFile(read, path), type);
        EXPECT_EQ(read, bytes);
        RecordData record;
        DecodeRecord(record, type, read);
        EXPECT_EQ(record.SampleCount(), 25u);
        EXPECT_EQ(record.header.DownloadTime(), 1700000000u);
    }
}

TEST_F(RecordFileTest, WriteLowersTheCountToTheTypesMost) {
    // 25000 light samples do not fit: the file keeps 21336 and says so in its header.
    auto buffer = MakeBuffer(kDeviceTypeLight, 25000, 25000);
    const fs::path path = dir_ / "big.TRec";
    ASSERT_TRUE(WriteRecordFile(kDeviceTypeLight, buffer, path));
    // All 25000 samples would need 96 + 75000 bytes; the limit gives 96 + 21336 * 3 = 64104.
    EXPECT_EQ(fs::file_size(path), 64104u);
    EXPECT_EQ(LoadLE16(&buffer[83]), 25000);  // the caller's bytes stay as they were
    std::vector<std::uint8_t> read;
    ASSERT_EQ(ReadRecordFile(read, path), kDeviceTypeLight);
    EXPECT_EQ(LoadLE16(&read[83]), 21336);
    RecordData record;
    DecodeRecord(record, kDeviceTypeLight, read);
    EXPECT_EQ(record.SampleCount(), 21336u);
    EXPECT_EQ(record.header.Param().TestRecords(), 21336);
}

TEST_F(RecordFileTest, WriteNeverClaimsMoreThanTheBufferHolds) {
    // The ten samples take 20 bytes while the header claims 500, so the writer has to lower the
    // stored count to 10.
    auto buffer = MakeBuffer(kDeviceTypeSound, 10, 500);
    const fs::path path = dir_ / "short.TRec";
    ASSERT_TRUE(WriteRecordFile(kDeviceTypeSound, buffer, path));
    EXPECT_EQ(fs::file_size(path), 96u + 20u);
    std::vector<std::uint8_t> read;
    ASSERT_EQ(ReadRecordFile(read, path), kDeviceTypeSound);
    EXPECT_EQ(LoadLE16(&read[83]), 10);
}

// How the file layer fails is the atomic writer's own test; here only that the writer passes a
// failure on and keeps the old file.
TEST_F(RecordFileTest, FailedWriteKeepsTheExistingFile) {
    const fs::path path = Write("keep.TRec", {1, 2, 3});
    auto buffer = MakeBuffer(kDeviceTypeSound, 5, 5);
    EXPECT_FALSE(WriteRecordFile(99, buffer, path));  // no such record type
    EXPECT_FALSE(WriteRecordFile(kDeviceTypeSound, buffer, dir_ / "missing" / "x.TRec"));
    EXPECT_EQ(Slurp(path), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(RecordFileTest, BadFilesAreRefused) {
    std::vector<std::uint8_t> good = MakeBuffer(kDeviceTypeSound, 3, 3);
    good[0] = 0x3E;
    good[1] = good[2] = 0x21;
    good[3] = 0x30;
    // Each variant spoils one byte of a good start, so its refusal can only come from that byte.
    auto wrongType = good;
    wrongType[0] = 0x3D;
    auto wrongTail = good;
    wrongTail[3] = 0x31;
    struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } const cases[] = {
        {"empty", {}},
        {"three bytes", {0x3E, 0x21, 0x21}},
        {"wrong type byte", wrongType},
        {"wrong magic tail", wrongTail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> buffer{9, 9};
        EXPECT_FALSE(ReadRecordFile(buffer, Write("bad.TRec", c.bytes)));
        EXPECT_EQ(buffer, (std::vector<std::uint8_t>{9, 9}));  // left as it was
    }
    std::vector<std::uint8_t> buffer;
    EXPECT_FALSE(ReadRecordFile(buffer, dir_));                   // a folder
    EXPECT_FALSE(ReadRecordFile(buffer, dir_ / "missing.TRec"));  // absent
}

// A FIFO would hold the reader in open() until someone writes to it, which may be never; only a
// regular file (also through a link) is read.
TEST_F(RecordFileTest, OnlyRegularFilesAreReadAndAFifoNeverWaits) {
    const test::FifoWatchdog fifo(dir_ / "fifo.TRec");
    // Without a FIFO in place its name would be refused as merely absent, and the cases below
    // would pass for the wrong reason.
    ASSERT_TRUE(fifo.Made());
    auto good = MakeBuffer(kDeviceTypeLight, 4, 4);
    ASSERT_TRUE(WriteRecordFile(kDeviceTypeLight, good, dir_ / "good.TRec"));
    fs::create_symlink(dir_ / "fifo.TRec", dir_ / "to-fifo.TRec");
    fs::create_symlink(dir_ / "good.TRec", dir_ / "to-good.TRec");
    fs::create_directory(dir_ / "folder.TRec");
    struct {
        const char* name;
        std::optional<std::int32_t> expected;
    } const cases[] = {
        {"fifo.TRec", std::nullopt},
        {"to-fifo.TRec", std::nullopt},
        {"folder.TRec", std::nullopt},
        {"to-good.TRec", kDeviceTypeLight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> buffer{9};
        EXPECT_EQ(ReadRecordFile(buffer, dir_ / c.name), c.expected);
        // A refused read leaves the one marker byte, while good.TRec brings 96 + 4 * 3 = 108
        // bytes.
        EXPECT_EQ(buffer.size(), !c.expected ? 1u : fs::file_size(dir_ / "good.TRec"));
    }
    std::vector<std::uint8_t> buffer;
    // This device delivers zeros without end, so it has to be turned away as something other than
    // a regular file.
    EXPECT_FALSE(ReadRecordFile(buffer, "/dev/zero"));
    EXPECT_FALSE(fifo.Fired()) << "the reader waited on the FIFO";
}

// A name as long as the file system allows still saves: the temporary file beside it must not
// take its length from the target's name.
TEST_F(RecordFileTest, SavesUnderTheLongestNamesTheFolderTakes) {
    // 255 bytes is the usual limit for one name on POSIX file systems, so a suffix added to such a
    // name for a temporary file would make it too long.
    for (const std::size_t length : {250u, 255u}) {
        SCOPED_TRACE(length);
        const fs::path path = dir_ / (std::string(length - 5, 'r') + ".TRec");
        auto buffer = MakeBuffer(kDeviceTypeSound, 7, 7);
        ASSERT_TRUE(WriteRecordFile(kDeviceTypeSound, buffer, path));
        std::vector<std::uint8_t> read;
        EXPECT_EQ(ReadRecordFile(read, path), kDeviceTypeSound);
        EXPECT_EQ(read.size(), 96u + 14u);
        ASSERT_TRUE(WriteRecordFile(kDeviceTypeSound, buffer, path));  // replaced as well
        fs::remove(path);
        EXPECT_TRUE(fs::is_empty(dir_));  // nothing left beside it
    }
}

TEST_F(RecordFileTest, ReadStopsAtTheLargestFileOfItsType) {
    for (std::int32_t type : {kDeviceTypeSound, kDeviceTypeLight}) {
        // Only the header's claim of 65535 is laid out; the filler then brings the file to 70000
        // bytes, past the 64104 a light file may have. Both the bytes read and the samples decoded
        // must stop at the type's own limits.
        auto bytes = MakeBuffer(type, 0, 0xFFFF);
        bytes.resize(70000, 0x55);
        bytes[0] = RecordTypeOf(type)->typeByte;
        bytes[1] = bytes[2] = 0x21;
        bytes[3] = 0x30;
        std::vector<std::uint8_t> buffer;
        ASSERT_EQ(ReadRecordFile(buffer, Write("huge.TRec", bytes)), type);
        EXPECT_EQ(buffer.size(), RecordTypeOf(type)->largestFile);
        RecordData record;
        DecodeRecord(record, type, buffer);
        EXPECT_EQ(record.SampleCount(), RecordTypeOf(type)->mostSamples);
    }
}

TEST(DecodeRecord, ReadsOnlyTheBytesPresent) {
    struct {
        const char* name;
        std::int32_t type;
        std::size_t present;  // samples really in the buffer
        std::size_t claimed;  // TestRecords in the header
        std::size_t expected;
    } const cases[] = {
        {"exact sound", kDeviceTypeSound, 30, 30, 30},
        {"file shorter than it claims", kDeviceTypeSound, 30, 65535, 30},
        {"claims fewer than present", kDeviceTypeLight, 30, 7, 7},
        {"light claims 65535", kDeviceTypeLight, 100, 65535, 100},
        {"buffer at the record limit", kDeviceTypeSound, 40000, 65535, kMaxRecordSamples},
        {"no samples", kDeviceTypeLight, 0, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto buffer = MakeBuffer(c.type, c.present, c.claimed);
        RecordData record;
        // Raw samples are unsigned and cannot decode below zero, so a negative value found later
        // would be a leftover.
        record.samples.assign(50000, -1.0f);  // stale samples of an earlier recording
        DecodeRecord(record, c.type, buffer);
        ASSERT_EQ(record.SampleCount(), c.expected);
        for (std::size_t j = 0; j < record.SampleCount(); ++j) {
            ASSERT_GE(record.samples[j], 0.0f) << j;
        }
    }
}

TEST(DecodeRecord, SampleEncodings) {
    // Light samples are 24 bits wide, low byte first: 10 27 00 is 0x002710 = 10000. FF FF FF is
    // 16777215, the top of the range, which a float still holds exactly.
    auto light = MakeBuffer(kDeviceTypeLight, 2, 2);
    light[96] = 0x10;
    light[97] = 0x27;
    light[98] = 0x00;
    light[99] = 0xFF;
    light[100] = 0xFF;
    light[101] = 0xFF;
    RecordData record;
    DecodeRecord(record, kDeviceTypeLight, light);
    EXPECT_FLOAT_EQ(record.samples[0], 10000.0f);
    EXPECT_FLOAT_EQ(record.samples[1], 16777215.0f);
    EXPECT_EQ(record.deviceType, kDeviceTypeLight);

    auto sound = MakeBuffer(kDeviceTypeSound, 2, 2);
    // Sound samples are unsigned 16-bit tenths: 655 becomes 65.5, and 65535 must become 6553.5 and
    // not a negative value.
    StoreLE16(&sound[96], 655);
    StoreLE16(&sound[98], 65535);
    DecodeRecord(record, kDeviceTypeSound, sound);
    EXPECT_FLOAT_EQ(record.samples[0], 65.5f);
    EXPECT_FLOAT_EQ(record.samples[1], 6553.5f);

    // A buffer shorter than a header decodes what is there and no samples.
    const std::vector<std::uint8_t> stub{0x3E, 0x21, 0x21, 0x30, 1};
    DecodeRecord(record, kDeviceTypeSound, stub);
    EXPECT_EQ(record.SampleCount(), 0u);
    // Byte 4 is the last one the stub has; the header bytes after it must read as zero.
    EXPECT_EQ(record.header.bytes[4], 1);
    EXPECT_EQ(record.header.bytes[95], 0);
    // The buffer still holds two samples and claims them, so the empty result comes from the type
    // alone.
    DecodeRecord(record, 3, sound);  // a type without records
    EXPECT_EQ(record.SampleCount(), 0u);
}

}  // namespace
}  // namespace tessaro
