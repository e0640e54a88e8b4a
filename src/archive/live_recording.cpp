/*
 * Converts live recordings between what the archive stores, a 96-byte header plus sample rows, and
 * the forms the rest of the program uses. LiveFacts checks a start and gives it an identity before
 * any sample exists. LoadArchivedRecord later joins header and rows through LiveRecord into an
 * ordinary RecordData, which LiveRecordFile can encode as a record file if it is short enough.
 */
#include "archive/live_recording.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "archive/archive_store.h"
#include "archive/sha256.h"
#include "model/byte_order.h"
#include "model/meter_profile.h"
#include "model/meter_texts.h"
#include "model/record_file.h"
#include "report/record_list.h"

namespace tessaro::archive {

namespace {

constexpr std::size_t kLongestToken = 128;
// Offset of the 16-bit sample count from the start of the header. The header opens a record file,
// so the same offset serves for both.
constexpr std::size_t kTestRecordsAt = RecordHeader::kParam + MeterParam::kTestRecords;

}  // namespace

std::string LiveSha256(std::span<const std::uint8_t> header, const std::string& token) {
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), token.begin(), token.end());
    return Sha256Hex(bytes);
}

RecordingFacts LiveFacts(const LiveStart& start) {
    if (start.header.size() != kRecordHeaderSize)
        throw ArchiveError(ArchiveFault::BadRecord, "a live recording's header is not 96 bytes");
    if (start.token.empty() || start.token.size() > kLongestToken)
        throw ArchiveError(ArchiveFault::BadRecord, "a live recording needs a token of its own");
    if (LoadLE16(&start.header[kTestRecordsAt]) != 0)
        throw ArchiveError(ArchiveFault::BadRecord, "a live recording starts without samples");
    RecordingFacts facts = FactsOf(start.header);
    // Set after FactsOf so that the token counts in the identity: two starts with equal headers
    // but different tokens stay two recordings.
    facts.info.sha256 = LiveSha256(start.header, start.token);
    facts.info.kind = RecordingKind::Live;
    facts.info.liveOpen = true;
    return facts;
}

// Rounds halves away from zero: 61.26 with one decimal becomes 612.6, then 613, then 61.3.
double SampleRowValue(double shown, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(shown * scale) / scale;
}

RecordData LiveRecord(std::span<const std::uint8_t> header, const std::vector<double>& values) {
    // Cuts off anything after the header, so no samples are decoded from it. The min keeps first()
    // within the span when the header is short, leaving DecodeArchivedBytes to deal with it.
    RecordData record =
        DecodeArchivedBytes(header.first(std::min(header.size(), kRecordHeaderSize)));
    const MeterParam param = record.header.Param();
    double toSample = 1;
    if (Measures(record.deviceType, MeterQuantity::Illuminance)) {
        std::pair<double, double> limits;
        // The rows hold foot-candles as shown; the samples of a light recording are lux.
        if (LuxAlarmLimits(param, limits) == 1)
            toSample = kLuxPerFootCandle;
    }
    record.samples.resize(values.size());
    std::transform(values.begin(), values.end(), record.samples.begin(),
                   [toSample](double v) { return static_cast<float>(v * toSample); });
    // The parameter list shows the count (as far as the field reaches).
    StoreLE16(&record.header.bytes[kTestRecordsAt],
              static_cast<std::uint16_t>(std::min<std::size_t>(values.size(), 0xFFFF)));
    return record;
}

std::optional<std::vector<std::uint8_t>> LiveRecordFile(const RecordData& record,
                                                        std::string& why) {
    const RecordTypeInfo* type = RecordTypeOf(record.deviceType);
    const auto magic = RecordMagic(record.deviceType);
    if (type == nullptr || !magic) {
        why = "the recording is of no known meter";
        return std::nullopt;
    }
    // Checked before the file is sized and before the count is narrowed to 16 bits below.
    if (record.SampleCount() > type->mostSamples) {
        why = "the live recording holds " + std::to_string(record.SampleCount()) +
              " samples, more than a record file holds (" + std::to_string(type->mostSamples) +
              "); export it as a workbook or a text file instead";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(kRecordHeaderSize + record.SampleCount() * type->sampleBytes);
    std::copy(record.header.bytes.begin(), record.header.bytes.end(), bytes.begin());
    // The order matters: the copied header comes first, then the magic for this device type and
    // the actual count overwrite their places in it.
    std::copy(magic->begin(), magic->end(), bytes.begin());
    StoreLE16(&bytes[kTestRecordsAt], static_cast<std::uint16_t>(record.SampleCount()));
    std::uint8_t* p = bytes.data() + kRecordHeaderSize;
    const bool sound = Measures(record.deviceType, MeterQuantity::SoundLevel);
    for (const float sample : record.samples) {
        // Sound is stored in tenths of a dB, light in whole lux. Rounding is needed because a
        // float 61.3 times 10 falls just below 613 and the cast alone would give 612. Negative
        // values become 0, and the min below caps at the largest value that fits two or three
        // bytes.
        const double raw = std::max(0.0, std::round(sound ? sample * 10.0 : sample));
        if (sound)
            StoreLE16(p, static_cast<std::uint16_t>(std::min(raw, 65535.0)));
        else
            StoreLE24(p, static_cast<std::uint32_t>(std::min(raw, 16777215.0)));
        p += type->sampleBytes;
    }
    return bytes;
}

RecordData LoadArchivedRecord(ArchiveStore& store, const ArchivedRecording& recording) {
    if (recording.info.kind != RecordingKind::Live)
        return DecodeArchivedBytes(recording.fileBytes);
    // The values go on in the order the store returns them; the time in each row is dropped here.
    const auto rows = store.Samples(recording.info.id);
    std::vector<double> values;
    values.reserve(rows.size());
    for (const auto& row : rows)
        values.push_back(row.second);
    return LiveRecord(recording.fileBytes, values);
}

}  // namespace tessaro::archive
