/*
 * Builds a HID report descriptor from a table of reports and looks up input report sizes in the
 * same table, so both follow one list. Table sizes leave out the leading report ID byte: the
 * descriptor needs them that way, since a HID report count excludes the ID, while the size lookup
 * adds the byte back. A report added to the table therefore reaches both.
 */
#include "meter_descriptor.h"

#include "protocol/report_codec.h"

namespace tessaro::uhid {

namespace {

// Short items of a report descriptor: prefix byte (tag, type, size) and little-endian data.
constexpr std::uint8_t kUsagePage2 = 0x06;
constexpr std::uint8_t kUsage1 = 0x09;
constexpr std::uint8_t kCollection1 = 0xA1;
constexpr std::uint8_t kEndCollection = 0xC0;
constexpr std::uint8_t kLogicalMinimum1 = 0x15;
constexpr std::uint8_t kLogicalMaximum2 = 0x26;
constexpr std::uint8_t kReportSize1 = 0x75;
constexpr std::uint8_t kReportId1 = 0x85;
constexpr std::uint8_t kReportCount1 = 0x95;
constexpr std::uint8_t kReportCount2 = 0x96;
constexpr std::uint8_t kInput1 = 0x81;
constexpr std::uint8_t kOutput1 = 0x91;
constexpr std::uint8_t kDataVariableAbsolute = 0x02;
constexpr std::uint8_t kApplication = 0x01;
constexpr std::uint16_t kVendorPage = 0xFF00;

}  // namespace

const std::vector<MeterReport>& MeterReports() {
    using namespace report;
    static const std::vector<MeterReport> reports{
        {kSetClock, false, kSetClockBytes - 1},
        {kWriteParams, false, kWriteParamsBytes - 1},
        {kStopRecording, false, kStopRecordingBytes - 1},
        {kRequestData, false, kRequestDataBytes - 1},
        {kStatus, true, kStatusReplyBytes - 1},
        {kParamSet1, true, kPacketReplyBytes - 1},
        {kParamSet2, true, kPacketReplyBytes - 1},
        {kData, true, kPacketReplyBytes - 1},
    };
    return reports;
}

// Gives the full length including the ID byte, or 0 when the ID is unknown or belongs to an output
// report.
std::size_t InputReportBytes(std::uint8_t id) {
    for (const MeterReport& r : MeterReports()) {
        if (r.id == id && r.input)
            return std::size_t{1} + r.dataBytes;
    }
    return 0;
}

std::vector<std::uint8_t> MeterReportDescriptor() {
    std::vector<std::uint8_t> d;
    auto item16 = [&d](std::uint8_t prefix, std::uint16_t value) {
        d.push_back(prefix);
        d.push_back(static_cast<std::uint8_t>(value & 0xFF));
        d.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    // Low byte first: 0xFF00 goes out as 06 00 FF. Page, logical range and report size are global
    // items, so setting them once covers the reports below.
    item16(kUsagePage2, kVendorPage);
    d.insert(d.end(), {kUsage1, 0x01, kCollection1, kApplication});
    d.insert(d.end(), {kLogicalMinimum1, 0x00});
    // Needs two bytes because logical limits are signed: a one-byte FF would read as -1.
    item16(kLogicalMaximum2, 0x00FF);
    d.insert(d.end(), {kReportSize1, 8});
    for (const MeterReport& r : MeterReports()) {
        // Usage is a local item, cleared by each Input or Output item, so every report repeats it.
        d.insert(d.end(), {kReportId1, r.id, kUsage1, 0x01});
        // Counts above 255 take the two-byte form: 256 becomes 96 00 01.
        if (r.dataBytes <= 0xFF)
            d.insert(d.end(), {kReportCount1, static_cast<std::uint8_t>(r.dataBytes)});
        else
            item16(kReportCount2, r.dataBytes);
        d.insert(d.end(), {r.input ? kInput1 : kOutput1, kDataVariableAbsolute});
    }
    d.push_back(kEndCollection);
    return d;
}

}  // namespace tessaro::uhid
