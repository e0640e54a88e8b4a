/*
 * Runs the status, parameter, sample and clock exchanges of a meter against a scripted HID
 * library, so that replies, report lengths and failing calls are chosen by the test. Replies are
 * queued before the exchange that takes them; afterwards the requests are read back from the
 * library's asked list and the reports written from its sent list. The meter is connected first,
 * and the exchange itself opens the device when needed. A success leaves the device open for the
 * next exchange, while a failed call or a report that is too short closes it and keeps the meter
 * connected.
 */
#include "protocol/meter_protocol.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "../support/tz_guard.h"
#include "link/clock.h"
#include "link/meter_link.h"
#include "model/test_ctrl.h"
#include "protocol/report_codec.h"
#include "scripted_hid.h"

namespace tessaro {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::ScriptedHid;

// The fill goes in first and the two header bytes over it, so the payload from byte 2 on is all
// one value and shows which packet it came from.
Bytes ParamReply(std::uint8_t id, std::uint8_t packet, std::uint8_t fill = 0) {
    Bytes reply(64, fill);
    reply[0] = id;
    reply[1] = packet;
    return reply;
}

// Unlike a parameter reply this one has no packet number: samples start at byte 1. Filled with
// 0xFF it stands for a meter that has no data ready yet.
Bytes DataReply(std::uint8_t fill) {
    Bytes reply(64, fill);
    reply[0] = report::kData;
    return reply;
}

class ProtocolTest : public testing::Test {
protected:
    // A failed ASSERT leaves only this helper, not the test that called it, so the test would go
    // on with an unconnected link.
    void Connect(const char* product) {
        hid.devices = {{product, "/dev/hidraw1"}};
        ASSERT_TRUE(link.ConnectDevice(nullptr));
    }
    // The exchange failed the way every failure must: closed, still connected.
    void ExpectClosedButConnected() {
        EXPECT_EQ(link.DeviceOpen(), 0);
        EXPECT_EQ(link.DeviceHandle(), kNoHidHandle);
        EXPECT_EQ(link.Connected(), 1);
        // The count covers the whole life of hid, so this holds only in a test where nothing else
        // has closed the device.
        EXPECT_EQ(hid.closes, 1);
    }

    // The order of these members matters: link is built from hid, clock and deviceType, and
    // protocol from link and testCtrl, so each must be declared after what it refers to.
    ScriptedHid hid;
    ManualClock clock{1700000000};
    std::int32_t deviceType = 7;
    MeterLink link{hid, clock, deviceType};
    CTestCtrl testCtrl;
    MeterProtocol protocol{link, testCtrl};
};

TEST_F(ProtocolTest, QueryStatusConvertsAndRefreshesTheDisplay) {
    Connect("RXA sound");
    hid.inputLength = 300;  // never more than 256 bytes are asked for
    Bytes reply(256, 0);
    reply[0] = report::kStatus;
    // Two-byte values arrive high byte first: 0x02 and 0x26 make 2 * 256 + 38 = 550.
    reply[5] = 0x00;
    reply[6] = 0x2A;  // RecordCount 42
    reply[7] = 0x02;
    reply[8] = 0x26;  // NoiseValue 550
    reply[20] = 3;    // ParamFlags
    reply[21] = 1;    // Recording
    hid.Reply(reply);
    int refreshed = 0;
    protocol.RefreshDisp = [&] { ++refreshed; };

    EXPECT_TRUE(protocol.QueryStatus());
    EXPECT_EQ(hid.asked.at(0).size(), 256u);
    EXPECT_EQ(hid.asked.at(0)[0], report::kStatus);
    EXPECT_EQ(testCtrl.Status.RecordCount(), 42);
    EXPECT_EQ(testCtrl.Status.NoiseValue(), 550);
    EXPECT_EQ(testCtrl.Status.ParamFlags(), 3);
    EXPECT_EQ(testCtrl.Status.Recording(), 1);
    EXPECT_EQ(testCtrl.StatusValid, 1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(link.DeviceOpen(), 1);
}

struct ParamRetryCase {
    const char* what;
    std::vector<std::uint8_t> packets;  // packet numbers of the replies, in order
    bool ok;
};

// Each of the two packets has four asks of its own. In the third case packet 0 comes right on the
// fourth ask and so does packet 1, eight asks in all; in the last case packet 0 is right at once
// and packet 1 uses up its four, five in all.
TEST_F(ProtocolTest, ParameterPacketsAreAskedAgainUpToFourTimes) {
    const ParamRetryCase cases[] = {
        {"in order", {0, 1}, true},
        {"starts on packet 1", {1, 0, 1}, true},
        {"three wrong then right", {1, 1, 1, 0, 0, 0, 0, 1}, true},
        {"four wrong for packet 0", {1, 1, 1, 1}, false},
        {"four wrong for packet 1", {0, 0, 0, 0, 0}, false},
    };
    for (const ParamRetryCase& c : cases) {
        // A library and link of its own for each case, since asks are counted from zero and a
        // failed case leaves its device closed.
        ScriptedHid fresh;
        fresh.devices = {{"RXB", "/p"}};
        MeterLink freshLink(fresh, clock, deviceType);
        MeterProtocol freshProtocol(freshLink, testCtrl);
        ASSERT_TRUE(freshLink.ConnectDevice(nullptr));
        for (std::uint8_t packet : c.packets)
            fresh.Reply(
                ParamReply(report::kParamSet1, packet, static_cast<std::uint8_t>(0x10 + packet)));
        MeterParam block;
        block.SetAddress(99);
        EXPECT_EQ(freshProtocol.ReadParams(MeterProtocol::kReadSetParam, block), c.ok) << c.what;
        // The script lists just the replies that should be used, so its length is also the
        // expected number of asks.
        EXPECT_EQ(fresh.asked.size(), c.packets.size()) << c.what;
        EXPECT_EQ(freshLink.DeviceOpen(), c.ok ? 1 : 0) << c.what;
        EXPECT_EQ(freshLink.Connected(), 1) << c.what;
        if (c.ok) {
            EXPECT_EQ(block.bytes[0], 0x10) << c.what;  // from packet 0
            EXPECT_EQ(block.bytes[47], 0x10) << c.what;
            EXPECT_EQ(block.bytes[80], 0x11) << c.what;  // from packet 1
        } else {
            // In the last case packet 0 had already arrived when the read failed, and the caller's
            // block still shows the old address.
            EXPECT_EQ(block.Address(), 99) << c.what;  // untouched on failure
        }
    }
}

TEST_F(ProtocolTest, ReadParamsModesPickTheReportAndStopFirstFor128) {
    Connect("RXB");
    // The stop report is sized by the output length, hence the 32 bytes expected below.
    hid.outputLength = 32;
    for (int mode : {0, 128}) {
        hid.Reply(ParamReply(report::kParamSet2, 0));
        hid.Reply(ParamReply(report::kParamSet2, 1));
        MeterParam block;
        EXPECT_TRUE(protocol.ReadParams(mode, block));
    }
    for (const Bytes& asked : hid.asked)
        EXPECT_EQ(asked[0], report::kParamSet2);
    // Two reads but one report sent: mode 0 only reads, and mode 128 adds the stop.
    ASSERT_EQ(hid.sent.size(), 1u);
    Bytes stop(32, 0);
    stop[0] = report::kStopRecording;
    EXPECT_EQ(hid.sent[0], stop);
}

TEST_F(ProtocolTest, DataPacketNotReadyThreeTimesThenDataSucceeds) {
    Connect("RXB");  // 20 samples of 3 bytes
    hid.outputLength = 8;
    for (int i = 0; i < 3; ++i)
        hid.Reply(DataReply(0xFF));
    Bytes data = DataReply(0x00);
    // Byte i holds i, so sample byte k must come out as k + 1; a copy that started one byte off
    // would show at both ends.
    for (int i = 1; i <= 60; ++i)
        data[i] = static_cast<std::uint8_t>(i);
    data[61] = 0xEE;  // past the samples
    hid.Reply(data);
    // One byte more than the 60 handed over: the last is a guard that must stay 0, and would turn
    // 0xEE if the copy ran on.
    std::array<std::uint8_t, 61> samples{};
    EXPECT_TRUE(protocol.ReadDataPacket(0x0102, std::span(samples).first(60)));
    // The packet number 0x0102 goes out high byte first, and zeros fill the report up to the
    // output length of 8.
    EXPECT_EQ(hid.sent.at(0), (Bytes{report::kRequestData, 0x01, 0x02, 0, 0, 0, 0, 0}));
    EXPECT_EQ(hid.asked.size(), 4u);
    EXPECT_EQ(samples[0], 1);
    EXPECT_EQ(samples[59], 60);
    EXPECT_EQ(samples[60], 0);
}

TEST_F(ProtocolTest, DataPacketNotReadyFourTimesFailsAndCloses) {
    Connect("RXA");
    // Five replies are queued but four may be asked for, so it is the retry limit that ends the
    // exchange and not an empty queue.
    for (int i = 0; i < 5; ++i)
        hid.Reply(DataReply(0xFF));
    std::array<std::uint8_t, 60> samples{};
    EXPECT_FALSE(protocol.ReadDataPacket(0, samples));
    EXPECT_EQ(hid.asked.size(), 4u);
    ExpectClosedButConnected();
}

// The name means thirty samples of two bytes, 60 bytes in all. They are copied as they come,
// without swapping the bytes of a sample.
TEST_F(ProtocolTest, SoundPacketCopiesThirtyTwoByteSamples) {
    Connect("RXA");
    Bytes data = DataReply(0x00);
    data[1] = 0x26;
    data[2] = 0x02;
    hid.Reply(data);
    std::array<std::uint8_t, 60> samples{};
    EXPECT_TRUE(protocol.ReadDataPacket(7, samples));
    EXPECT_EQ(samples[0], 0x26);
    EXPECT_EQ(samples[1], 0x02);
    // A buffer that cannot take a whole packet is refused before anything is read.
    std::array<std::uint8_t, 59> small{};
    EXPECT_FALSE(protocol.ReadDataPacket(7, small));
}

// failGetAt and failSetAt are the zero-based numbers of the get or set call that fails, and -1
// lets them all succeed. So 1 lets the first packet through and fails the second.
struct FailureCase {
    const char* what;
    int failGetAt;
    int failSetAt;
    std::function<bool(MeterProtocol&)> exchange;
};

TEST_F(ProtocolTest, EveryFailedCallClosesTheDeviceAndKeepsTheLink) {
    MeterParam block;
    std::array<std::uint8_t, 60> samples{};
    const FailureCase cases[] = {
        {"status", 0, -1, [](MeterProtocol& p) { return p.QueryStatus(); }},
        {"params get", 0, -1, [&](MeterProtocol& p) { return p.ReadParams(1, block); }},
        {"params second packet", 1, -1, [&](MeterProtocol& p) { return p.ReadParams(0, block); }},
        {"stop", -1, 0, [&](MeterProtocol& p) { return p.ReadParams(128, block); }},
        {"write first packet", -1, 0, [&](MeterProtocol& p) { return p.WriteParams(block); }},
        {"write second packet", -1, 1, [&](MeterProtocol& p) { return p.WriteParams(block); }},
        {"clock", -1, 0, [](MeterProtocol& p) { return p.SetClock(); }},
        {"data request", -1, 0, [&](MeterProtocol& p) { return p.ReadDataPacket(0, samples); }},
        {"data reply", 0, -1, [&](MeterProtocol& p) { return p.ReadDataPacket(0, samples); }},
    };
    for (const FailureCase& c : cases) {
        ScriptedHid fresh;
        fresh.devices = {{"RXB", "/p"}};
        fresh.failGetAt = c.failGetAt;
        fresh.failSetAt = c.failSetAt;
        fresh.Reply(ParamReply(report::kParamSet1, 0));
        MeterLink freshLink(fresh, clock, deviceType);
        MeterProtocol freshProtocol(freshLink, testCtrl);
        ASSERT_TRUE(freshLink.ConnectDevice(nullptr));
        EXPECT_FALSE(c.exchange(freshProtocol)) << c.what;
        EXPECT_EQ(freshLink.DeviceOpen(), 0) << c.what;
        EXPECT_EQ(fresh.closes, 1) << c.what;
        EXPECT_EQ(freshLink.Connected(), 1) << c.what;
        // The next exchange opens the same meter again.
        fresh.failGetAt = fresh.failSetAt = -1;
        EXPECT_TRUE(freshProtocol.SetClock()) << c.what;
        // Opened twice at the same index: once for the failed exchange and once for the clock,
        // with no new ConnectDevice between them.
        EXPECT_EQ(fresh.openedIndices, (std::vector<std::uint32_t>{0, 0})) << c.what;
    }
}

// The clock is only set on a handle the library still holds open; finding it closed is not an
// exchange failure, so the link is left as it is.
TEST_F(ProtocolTest, SetClockOnAHandleTheLibraryCallsClosedSendsNothingAndKeepsItOpen) {
    Connect("RXB");
    // The other tests leave opening to the exchange; here a handle must exist beforehand so that
    // it can be closed below.
    ASSERT_TRUE(link.EnsureOpen());
    // The library closes the handle behind the link's back.
    ASSERT_EQ(hid.HidDevice_Close(link.DeviceHandle()), kHidSuccess);
    ASSERT_EQ(hid.closes, 1);
    EXPECT_FALSE(protocol.SetClock());
    EXPECT_TRUE(hid.sent.empty());
    EXPECT_EQ(hid.closes, 1);  // the exchange closed nothing itself
    EXPECT_EQ(link.DeviceOpen(), 1);
    EXPECT_NE(link.DeviceHandle(), kNoHidHandle);
}

TEST_F(ProtocolTest, OpenFailureFailsTheExchange) {
    Connect("RXB");
    // Set only after connecting, so it is the open made by the exchange that fails.
    hid.openFails = true;
    EXPECT_FALSE(protocol.QueryStatus());
    EXPECT_EQ(link.DeviceOpen(), 0);
    EXPECT_TRUE(hid.asked.empty());
}

struct ShortReportCase {
    const char* what;
    std::uint16_t inputLength;
    std::uint16_t outputLength;
    std::function<bool(MeterProtocol&)> exchange;
};

TEST_F(ProtocolTest, ReportsTooShortForTheExchangeFailCleanly) {
    MeterParam block;
    std::array<std::uint8_t, 60> samples{};
    // Except for the last case, one length is a single byte under the need. The parameter write
    // and the clock are limited by the input length although they send; the data request and the
    // stop go by the output length. The needs follow from the layout: the clock's 7 are the report
    // id, four bytes of seconds and two of aux.
    const ShortReportCase cases[] = {
        {"status needs 32", 31, 64, [](MeterProtocol& p) { return p.QueryStatus(); }},
        {"params need 61", 60, 64, [&](MeterProtocol& p) { return p.ReadParams(1, block); }},
        {"data needs 61", 60, 64, [&](MeterProtocol& p) { return p.ReadDataPacket(0, samples); }},
        {"data request needs 3", 64, 2,
         [&](MeterProtocol& p) { return p.ReadDataPacket(0, samples); }},
        {"stop needs 2", 64, 1, [&](MeterProtocol& p) { return p.ReadParams(128, block); }},
        {"write needs 61", 60, 64, [&](MeterProtocol& p) { return p.WriteParams(block); }},
        {"clock needs 7", 6, 64, [](MeterProtocol& p) { return p.SetClock(); }},
        {"no reports at all", 0, 0, [](MeterProtocol& p) { return p.QueryStatus(); }},
    };
    for (const ShortReportCase& c : cases) {
        ScriptedHid fresh;
        fresh.devices = {{"RXB", "/p"}};
        fresh.inputLength = c.inputLength;
        fresh.outputLength = c.outputLength;
        for (int i = 0; i < 4; ++i)
            fresh.Reply(Bytes(64, 0x33));
        MeterLink freshLink(fresh, clock, deviceType);
        MeterProtocol freshProtocol(freshLink, testCtrl);
        ASSERT_TRUE(freshLink.ConnectDevice(nullptr));
        // testCtrl is shared by all the cases, so the flag is cleared each time to show that a
        // refused exchange does not set it.
        testCtrl.StatusValid = 0;
        EXPECT_FALSE(c.exchange(freshProtocol)) << c.what;
        EXPECT_EQ(fresh.closes, 1) << c.what;
        // The length is checked before sending, so a write that cannot fit does not leave the
        // meter with half its parameters.
        EXPECT_TRUE(fresh.sent.empty()) << c.what;
        EXPECT_EQ(testCtrl.StatusValid, 0) << c.what;
    }
}

TEST(SetClock, SendsLocalWallClockSecondsBigEndianWithClockAux) {
    test::TzGuard zone("UTC-8");  // POSIX writes UTC+8 with the sign turned round
    ScriptedHid hid;
    hid.devices = {{"RXB", "/p"}};
    // The clock report takes its size from the input length: 7 bytes in use and 9 zeros make 16.
    hid.inputLength = 16;
    // 12:00:00 local on 2 January 1970 at UTC+8 is 1 day 4 hours after the epoch.
    ManualClock clock(86400 + 4 * 3600);
    std::int32_t deviceType = 7;
    MeterLink link(hid, clock, deviceType);
    CTestCtrl testCtrl;
    MeterProtocol protocol(link, testCtrl);
    ASSERT_TRUE(link.ConnectDevice(nullptr));
    // Opening waits 300 ms, less than the second that would move the clock on.
    EXPECT_TRUE(protocol.SetClock(0x0102));
    // The clock holds 100800 seconds and the zone adds 28800, giving 129600 or 0x0001FA40, sent as
    // 00 01 FA 40.
    const std::uint32_t expected = 86400 + 12 * 3600;  // 1 day 12 hours
    ASSERT_EQ(hid.sent.size(), 1u);
    const Bytes& sent = hid.sent[0];
    EXPECT_EQ(sent.size(), 16u);
    EXPECT_EQ(
        sent,
        (Bytes{report::kSetClock, static_cast<std::uint8_t>(expected >> 24),
               static_cast<std::uint8_t>(expected >> 16), static_cast<std::uint8_t>(expected >> 8),
               static_cast<std::uint8_t>(expected), 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(WriteParams, SendsTwoPacketsWithTheInputLengthAndStampsSettingTime) {
    test::TzGuard zone("UTC0");
    ScriptedHid hid;
    hid.devices = {{"RXA", "/p"}};
    hid.inputLength = 64;
    // Much shorter than the input length, so the 64-byte packets below show which of the two
    // lengths a write uses.
    hid.outputLength = 8;
    ManualClock clock(1000000);
    std::int32_t deviceType = 7;
    MeterLink link(hid, clock, deviceType);
    CTestCtrl testCtrl;
    MeterProtocol protocol(link, testCtrl);
    ASSERT_TRUE(link.ConnectDevice(nullptr));  // sound meter

    MeterParam block;
    block.SetTestName(u"AB");
    block.SetNoiseAlarmHigh(0x0352);
    block.SetStartTime(0x0A0B0C0D);
    block.SetTestRecords(0x0102);
    EXPECT_TRUE(protocol.WriteParams(block));
    // The stamp is put into the caller's own block, not just into the bytes sent. At UTC0 local
    // time and epoch seconds are the same number.
    EXPECT_EQ(block.SettingTime(), 1000000u);

    ASSERT_EQ(hid.sent.size(), 2u);
    for (std::uint8_t packet = 0; packet < 2; ++packet) {
        EXPECT_EQ(hid.sent[packet].size(), 64u);
        EXPECT_EQ(hid.sent[packet][0], report::kWriteParams);
        EXPECT_EQ(hid.sent[packet][1], packet);
        // Bytes 2 to 60 carry 59 bytes of the image; byte 61 is the first one past them and stays
        // zero.
        EXPECT_EQ(hid.sent[packet][61], 0);
    }
    const Bytes& first = hid.sent[0];
    // The name starts at image byte 11, after the two header bytes, with two bytes a letter and
    // the low one first.
    EXPECT_EQ(Bytes(first.begin() + 2 + 11, first.begin() + 2 + 15), (Bytes{0x41, 0, 0x42, 0}));
    // Packet 1 carries image bytes 59..117: SettingTime big-endian at 66, StartTime and
    // TestRecords in host order, then zeros.
    const Bytes& second = hid.sent[1];
    // Turns an image offset into a place in packet 1: offset 66 is byte 2 + 66 - 59 = 9. It is
    // meant for offsets 59 to 117; 58 would already land on the packet number.
    auto at = [&](std::size_t offset) { return second[2 + offset - 59]; };
    EXPECT_EQ((Bytes{at(59), at(60)}), (Bytes{0x03, 0x52}));  // NoiseAlarmHigh, big-endian
    EXPECT_EQ((Bytes{at(66), at(67), at(68), at(69)}), (Bytes{0x00, 0x0F, 0x42, 0x40}));
    // These bytes are low first, as a little-endian host stores them, while the setting time above
    // is high first: 1000000 is 0x000F4240.
    EXPECT_EQ((Bytes{at(71), at(72), at(73), at(74)}), (Bytes{0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_EQ((Bytes{at(75), at(76)}), (Bytes{0x02, 0x01}));
    EXPECT_EQ(at(117), 0);
}

}  // namespace
}  // namespace tessaro
