/*
 * Checks the conversion between the meter's reports and the status and parameter blocks. The
 * byte-order tests fill a block with its own offsets, convert it and compare it with a ramp in
 * which the listed ranges are reversed. The later tests use real field values, split a parameter
 * image into two packets and put it together again, and check how short or not-ready replies are
 * told apart.
 */
#include "protocol/report_codec.h"

#include <gtest/gtest.h>

#include <numeric>

namespace tessaro::report {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A block whose every byte is its own offset, so each flip shows where it happened.
template <typename Block>
Block Ramp() {
    Block block;
    // The counter is a single byte, so offsets stay distinct only in blocks of up to 256 bytes.
    std::iota(block.bytes.begin(), block.bytes.end(), std::uint8_t{0});
    return block;
}

// Which offsets a conversion moved: the expected result is the ramp with these ranges reversed.
struct FlipCase {
    const char* what;
    std::int32_t deviceType;
    std::vector<std::pair<int, int>> reversed;  // offset, width
};

// A range {4, 2} turns the ramp bytes 4, 5 into 5, 4. Ranges must not overlap, or a byte would be
// moved twice.
template <typename Block>
Block Expected(const FlipCase& c) {
    Block block = Ramp<Block>();
    for (auto [offset, width] : c.reversed)
        std::reverse(block.bytes.begin() + offset, block.bytes.begin() + offset + width);
    return block;
}

// The layouts part at offset 6, where sound has a two-byte number and light a four-byte one. A
// type that is neither leaves the block as it came.
TEST(ByteOrder, StatusReceived) {
    const FlipCase cases[] = {
        {"sound", 6, {{0, 4}, {4, 2}, {6, 2}, {10, 2}, {12, 2}}},
        {"light", 7, {{0, 4}, {4, 2}, {6, 4}, {10, 4}, {14, 4}}},
        {"unknown type", 3, {}},
    };
    for (const FlipCase& c : cases) {
        MeterStatus status = Ramp<MeterStatus>();
        StatusFromWire(status, c.deviceType);
        EXPECT_EQ(status, Expected<MeterStatus>(c)) << c.what;
    }
}

// The alarm limits depend on the type: two bytes each at 57 and 59 for sound, four bytes each at
// 56 and 60 for light. Using the wrong type would scramble them.
TEST(ByteOrder, ParamReceivedAndSent) {
    const FlipCase received[] = {
        {"sound", 6, {{49, 2}, {51, 2}, {57, 2}, {59, 2}, {66, 4}, {71, 4}, {75, 2}}},
        {"light", 7, {{49, 2}, {51, 2}, {56, 4}, {60, 4}, {66, 4}, {71, 4}, {75, 2}}},
    };
    for (const FlipCase& c : received) {
        MeterParam param = Ramp<MeterParam>();
        ParamFromWire(param, c.deviceType);
        EXPECT_EQ(param, Expected<MeterParam>(c)) << c.what;
    }
    // StartTime (71) and TestRecords (75) go out in host order.
    const FlipCase sent[] = {
        {"sound", 6, {{49, 2}, {51, 2}, {57, 2}, {59, 2}, {66, 4}}},
        {"light", 7, {{49, 2}, {51, 2}, {56, 4}, {60, 4}, {66, 4}}},
    };
    for (const FlipCase& c : sent) {
        MeterParam param = Ramp<MeterParam>();
        ParamToWire(param, c.deviceType);
        EXPECT_EQ(param, Expected<MeterParam>(c)) << c.what;
    }
}

TEST(ByteOrder, FieldsReadBackFromTheMetersBigEndianBytes) {
    Bytes reply(64, 0);
    reply[0] = kStatus;
    // The same bytes are read both ways. From offset 6, light takes 00 01 86 A0 as 100000, while
    // sound takes just 00 01 as 1.
    const Bytes fields{0x12, 0x34, 0x56, 0x78, 0x01, 0x2C, 0x00, 0x01, 0x86, 0xA0};
    std::copy(fields.begin(), fields.end(), reply.begin() + 1);
    const auto light = DecodeStatusReply(reply, 7);
    ASSERT_TRUE(light);
    EXPECT_EQ(light->DeviceTime(), 0x12345678u);
    EXPECT_EQ(light->RecordCount(), 300);
    EXPECT_EQ(light->LuxValue(), 100000u);
    const auto sound = DecodeStatusReply(reply, 6);
    EXPECT_EQ(sound->NoiseValue(), 0x0001);

    EXPECT_FALSE(DecodeStatusReply(Bytes(31, 0), 7));
    EXPECT_TRUE(DecodeStatusReply(Bytes(32, 0), 7));
}

TEST(ParamImage, TestNameTravelsUnchangedAndLuxAlarmBigEndian) {
    for (std::int32_t type : {6, 7}) {
        MeterParam param;
        param.SetTestName(u"AB");
        const ParamImage image = ImageOfParam(param, type);
        EXPECT_EQ(Bytes(image.begin() + 11, image.begin() + 15), (Bytes{0x41, 0x00, 0x42, 0x00}));
        // The block's fields end before offset 88; the rest of the image is zero padding.
        EXPECT_TRUE(std::all_of(image.begin() + 88, image.end(), [](auto b) { return b == 0; }));
    }
    MeterParam light;
    light.SetLuxAlarmLow(1000);
    const ParamImage image = ImageOfParam(light, 7);
    EXPECT_EQ(Bytes(image.begin() + 56, image.begin() + 60), (Bytes{0x00, 0x00, 0x03, 0xE8}));
}

TEST(ParamImage, TwoPacketsAssembleIntoTheBlock) {
    MeterParam param;
    param.SetSerialNumber("SN42");
    param.SetTotalRecords(5000);
    param.SetStartTime(0x01020304);
    param.SetTestRecords(4321);
    const ParamImage wire = [&] {
        // The meter sends every number big-endian, StartTime and TestRecords included.
        MeterParam block = param;
        // ImageOfParam would not do here, because it leaves StartTime and TestRecords in host
        // order.
        ParamFromWire(block, 6);  // the flips are their own inverse
        ParamImage image{};
        std::copy(block.bytes.begin(), block.bytes.end(), image.begin());
        return image;
    }();
    ParamImage assembled{};
    for (std::size_t packet = 0; packet < 2; ++packet) {
        Bytes reply(64, 0);
        reply[0] = kParamSet1;
        reply[1] = static_cast<std::uint8_t>(packet);
        // Packet 0 carries image bytes 0 to 58 and packet 1 bytes 59 to 117, both placed after the
        // id and packet number. StartTime, at 71, thus lands in packet 1.
        std::copy_n(wire.begin() + 59 * packet, 59, reply.begin() + 2);
        EXPECT_EQ(ParamReplyPacket(reply), packet);
        TakeParamPacket(assembled, packet, reply);
    }
    EXPECT_EQ(ParamFromImage(assembled, 6), param);
    // A whole packet needs 2 + 59 = 61 bytes, so 60 is refused.
    EXPECT_FALSE(ParamReplyPacket(Bytes(60, 0)));
}

TEST(DataReply, NotReadyOnlyWhenAllSixtyBytesAreFF) {
    Bytes reply(64, 0xFF);
    reply[0] = kData;
    EXPECT_TRUE(IsNotReadyReply(reply));
    reply[61] = 0;  // beyond the sixty sample bytes
    EXPECT_TRUE(IsNotReadyReply(reply));
    // Byte 60 is the last sample byte, and one value other than 0xFF there makes the reply count
    // as data.
    reply[60] = 0xFE;
    EXPECT_FALSE(IsNotReadyReply(reply));
    EXPECT_FALSE(IsNotReadyReply(Bytes(60, 0xFF)));
    // Sixty bytes hold 30 sound samples of two bytes or 20 light samples of three.
    EXPECT_EQ(SamplesPerPacket(6), 30u);
    EXPECT_EQ(SamplesPerPacket(7), 20u);
}

}  // namespace
}  // namespace tessaro::report
