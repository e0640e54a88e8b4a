// The uhid meter's report descriptor, read by the parser the hidapi transport uses: the lengths
// it gets are the ones the meter's reports need.
#include <gtest/gtest.h>

#include "link/report_descriptor.h"
#include "meter_descriptor.h"
#include "protocol/report_codec.h"

namespace tessaro {
namespace {

TEST(UhidMeterDescriptor, DeclaresEveryReportAtItsOwnLength) {
    const auto lengths = ReportLengthsOf(uhid::MeterReportDescriptor());
    ASSERT_TRUE(lengths.has_value());
    EXPECT_EQ(lengths->input, report::kPacketReplyBytes);
    EXPECT_EQ(lengths->output, report::kWriteParamsBytes);
    const std::map<std::uint8_t, std::uint16_t> inputs{
        {report::kStatus, report::kStatusReplyBytes},
        {report::kParamSet1, report::kPacketReplyBytes},
        {report::kParamSet2, report::kPacketReplyBytes},
        {report::kData, report::kPacketReplyBytes},
    };
    EXPECT_EQ(lengths->inputById, inputs);
    for (const auto& [id, bytes] : inputs)
        EXPECT_EQ(uhid::InputReportBytes(id), bytes) << int(id);
    // Output reports are not answered with a reply.
    EXPECT_EQ(uhid::InputReportBytes(report::kRequestData), 0u);
}

}  // namespace
}  // namespace tessaro
