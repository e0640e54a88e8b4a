#include "link/report_descriptor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

namespace tessaro {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ReportDescriptor, LongestInputAndOutputReportPlusIdByte) {
    // Vendor page, two input reports of 63 and 31 bytes and one output report of 63 bytes.
    const Bytes descriptor{
        0x06, 0x00, 0xFF,        // usage page (vendor)
        0x09, 0x01,              // usage
        0xA1, 0x01,              // collection (application)
        0x75, 0x08,              // report size 8
        0x85, 0x05,              // report id 5
        0x95, 0x1F,              // report count 31
        0x09, 0x01, 0x81, 0x02,  // input
        0x85, 0x08,              // report id 8
        0x95, 0x3F,              // report count 63
        0x09, 0x01, 0x81, 0x02,  // input
        0x85, 0x04,              // report id 4
        0x96, 0x3F, 0x00,        // report count 63 (two-byte item)
        0x09, 0x01, 0x91, 0x02,  // output
        0xC0,                    // end collection
    };
    const auto lengths = ReportLengthsOf(descriptor);
    ASSERT_TRUE(lengths);
    EXPECT_EQ(lengths->input, 64);
    EXPECT_EQ(lengths->output, 64);
    // Each input report keeps its own length; output reports are not listed.
    EXPECT_EQ(lengths->inputById, (std::map<std::uint8_t, std::uint16_t>{{5, 32}, {8, 64}}));
}

TEST(ReportDescriptor, ReadOfAnInputReportMustCoverItsDeclaredLength) {
    ReportLengths lengths{64, 64, {{5, 32}, {6, 64}}};
    struct Case {
        const char* what;
        std::uint8_t reportId;
        std::size_t bufferSize;
        std::size_t least;
    };
    const Case cases[] = {
        {"shorter report in a longer buffer", 5, 64, 32},
        {"report as long as the buffer", 6, 64, 64},
        {"buffer shorter than the report", 6, 40, 40},
        {"report the descriptor does not declare", 7, 64, 64},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeastInputReportBytes(lengths, c.reportId, c.bufferSize), c.least) << c.what;
    // Without a descriptor nothing is known: the whole buffer must come back.
    EXPECT_EQ(LeastInputReportBytes(ReportLengths{64, 64, {}}, 5, 64), 64u);
}

TEST(ReportDescriptor, TruncatedOrEmptyDescriptorGivesNothing) {
    EXPECT_FALSE(ReportLengthsOf(Bytes{}));
    EXPECT_FALSE(ReportLengthsOf(Bytes{0x75, 0x08, 0x96, 0x3F}));  // item data cut off
    EXPECT_FALSE(ReportLengthsOf(Bytes{0xFE, 0x10}));              // long item cut off
    EXPECT_FALSE(ReportLengthsOf(Bytes{0x05, 0x01, 0xC0}));        // no reports
}

TEST(ReportDescriptor, LengthsWhoseSumOverflowsAreRefused) {
    // Report size and count 2^31 each: 2^62 bits per input item. Four of them add up to 2^64,
    // which in 64 bits is 0 again; a fifth small item would leave a report of two bytes.
    const Bytes huge{0x77, 0x00, 0x00, 0x00, 0x80,                     // report size 2^31
                     0x97, 0x00, 0x00, 0x00, 0x80,                     // report count 2^31
                     0x81, 0x02, 0x81, 0x02, 0x81, 0x02, 0x81, 0x02};  // input x4
    const Bytes small{0x75, 0x08, 0x95, 0x01, 0x81, 0x02};             // one byte of input
    const Bytes id1{0x85, 0x01};
    const Bytes id2{0x85, 0x02};
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const struct {
        const char* what;
        Bytes descriptor;
    } cases[] = {
        {"a sum that wraps to exactly 0 beside a normal report", join({id1, huge, id2, small})},
        {"a sum that wraps to one byte", join({id1, huge, small})},
        {"a wrapped output report", join({id1,
                                          small,
                                          {0x77, 0x00, 0x00, 0x00, 0x80, 0x97, 0x00, 0x00, 0x00,
                                           0x80, 0x91, 0x02, 0x91, 0x02, 0x91, 0x02, 0x91, 0x02}})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportLengthsOf(c.descriptor), std::nullopt) << c.what;
    // Huge but not wrapped: the length stays at the most a report can be.
    const auto most = ReportLengthsOf(
        join({id1, {0x77, 0x00, 0x00, 0x00, 0x80, 0x97, 0x00, 0x00, 0x00, 0x80, 0x81, 0x02}}));
    ASSERT_TRUE(most);
    EXPECT_EQ(most->input, 0xFFFF);
}

}  // namespace
}  // namespace tessaro
