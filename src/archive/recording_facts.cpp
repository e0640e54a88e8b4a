/*
 * Turns the raw bytes of a record file into the facts and sample rows the archive stores. The
 * bytes are checked and decoded first, then the record is expanded into display rows, and unit,
 * weighting, level and samples are all read from those same rows so that they agree. Nothing is
 * kept between calls, and input that fails the checks leaves as an ArchiveError before decoding
 * starts.
 */
#include "archive/recording_facts.h"

#include <cmath>

#include "archive/sha256.h"
#include "model/meter_param.h"
#include "model/meter_profile.h"
#include "model/record_file.h"
#include "model/sample_times.h"
#include "model/text_encoding.h"
#include "report/record_list.h"
#include "report/record_statistics.h"
#include "report/record_summary.h"

namespace tessaro::archive {

std::string ModelName(std::int32_t deviceType) {
    if (Measures(deviceType, MeterQuantity::Illuminance))
        return "Light Meter";
    return "Sound Level Meter";
}

namespace {

// Takes the mean for a light recording and the equivalent level for sound. The optional comes
// straight from the statistics, so a missing figure stays missing.
std::optional<double> LevelOfRows(const RecordRows& rows) {
    const RecordStatistics statistics = ComputeStatistics(rows);
    return Measures(rows.deviceType, MeterQuantity::Illuminance) ? statistics.mean
                                                                 : statistics.equivalentLevel;
}

}  // namespace

std::optional<double> RecordingLevel(const RecordData& record) {
    return LevelOfRows(FillRecords(record, std::nullopt));
}

RecordData DecodeArchivedBytes(std::span<const std::uint8_t> fileBytes) {
    // The size is tested first because the magic is read through a bare pointer that carries no
    // length.
    if (fileBytes.size() < kRecordHeaderSize)
        throw ArchiveError(ArchiveFault::BadRecord, "too short to be a record file");
    if (fileBytes.size() > kLargestArchivedFile)
        throw ArchiveError(ArchiveFault::BadRecord, "larger than any record file");
    const std::int32_t deviceType = DeviceTypeOfMagic(fileBytes.data());
    const RecordTypeInfo* type = RecordTypeOf(deviceType);
    if (type == nullptr)
        throw ArchiveError(ArchiveFault::BadRecord, "not a record file");
    // As reading the file does: never more than the largest file of the type.
    const std::size_t read = std::min(fileBytes.size(), type->largestFile);
    RecordData record;
    DecodeRecord(record, deviceType, fileBytes.first(read));
    return record;
}

RecordingFacts FactsOf(std::span<const std::uint8_t> fileBytes) {
    const RecordData record = DecodeArchivedBytes(fileBytes);
    const MeterParam param = record.header.Param();
    RecordingFacts facts;
    RecordingInfo& info = facts.info;
    // Hashes the whole input, including bytes past the type's largest file that the decoder is not
    // given.
    info.sha256 = Sha256Hex(fileBytes);
    info.deviceType = record.deviceType;
    info.model = ModelName(record.deviceType);
    info.serial = param.SerialNumber();
    info.testName = Utf16ToUtf8(param.TestName());
    info.startTime = param.StartTime();
    info.intervalSeconds = SampleStep(param);
    info.sampleCount = static_cast<std::int64_t>(record.SampleCount());
    info.downloadTime = record.header.DownloadTime();

    const RecordRows rows = FillRecords(record, std::nullopt);
    info.unit = Utf16ToUtf8(ValueUnit(record.deviceType, rows.footCandles));
    const bool light = Measures(record.deviceType, MeterQuantity::Illuminance);
    // Light recordings keep an empty weighting; sound gets a one-letter string.
    if (!light)
        info.weighting.assign(1, rows.cWeighting ? 'C' : 'A');
    info.level = LevelOfRows(rows);

    // Rounds to decimals by scaling: with valueDecimals 1 the scale is 10, so 63.27 becomes 632.7,
    // rounds to 633 and is stored as 63.3.
    const double scale = std::pow(10.0, rows.valueDecimals);
    facts.samples.reserve(rows.RowsShown());
    for (std::size_t k = 0; k < rows.RowsShown(); ++k) {
        facts.samples.push_back({rows.times[k], std::round(rows.values[k] * scale) / scale});
    }
    return facts;
}

}  // namespace tessaro::archive
