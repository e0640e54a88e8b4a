#include "link/report_descriptor.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(ReportLengthsOf(descriptor), (ReportLengths{64, 64}));
}

TEST(ReportDescriptor, TruncatedOrEmptyDescriptorGivesNothing) {
    EXPECT_FALSE(ReportLengthsOf(Bytes{}));
    EXPECT_FALSE(ReportLengthsOf(Bytes{0x75, 0x08, 0x96, 0x3F}));  // item data cut off
    EXPECT_FALSE(ReportLengthsOf(Bytes{0xFE, 0x10}));              // long item cut off
    EXPECT_FALSE(ReportLengthsOf(Bytes{0x05, 0x01, 0xC0}));        // no reports
}

}  // namespace
}  // namespace tessaro
