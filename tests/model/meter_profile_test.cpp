/*
 * Pins down what each meter model's profile contains and how its fields must relate. One test
 * compares the profiles with a hand-written table, another walks MeterProfiles() and checks rules
 * between fields, and the rest cover lookup of unknown types and the parameter rows' text
 * accessors. A new model is picked up by the rule test as soon as MeterProfiles() lists it, but
 * needs its own row in the table to have its values checked.
 */
#include "model/meter_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/meter_param.h"
#include "model/meter_status.h"
#include "model/meter_texts.h"

namespace tessaro {
namespace {

// The fields a reader would otherwise chase through the code, per model.
struct Expected {
    // The rows of kModels fill these fields by position, so a field added or moved here has to be
    // added or moved in each row too.
    const MeterProfile* profile;
    std::int32_t deviceType;
    MeterQuantity quantity;
    std::uint8_t typeByte;
    std::size_t sampleBytes;
    std::size_t statusAlarmAt;  // the status's low alarm, and how wide it travels
    std::uint8_t alarmWidth;
    int mostTotalRecords;
    std::uint32_t defaultLow, defaultHigh;
    AlarmRange range, rangeFootCandles;
    std::u16string_view listColumn, title, titleFc, unit, unitFc;
    std::size_t paramRows;
    std::u16string_view alarmRow;
    int face;
    int legendSet;
};

const Expected kModels[] = {
    {&kSoundMeter,
     6,
     MeterQuantity::SoundLevel,
     0x3E,
     2,
     MeterStatus::kNoiseAlarmLow,
     2,
     32512,
     300,
     1300,
     {0, 150},
     {0, 150},
     u"Noise(dB)",
     u"Noise(dB)",
     u"Noise(dB)",
     u"dB",
     u"dB",
     13,
     u"Noise Alarm",
     328,
     0},
    {&kLightMeter,
     7,
     MeterQuantity::Illuminance,
     0x3F,
     3,
     MeterStatus::kLuxAlarmLow,
     4,
     21000,
     100,
     1000,
     {0, 200000},
     {0, 18580},
     u"LUX",
     u"Light(Lux)",
     u"Light(FC)",
     u"Lux",
     u"FC",
     11,
     u"Lux Alarm",
     329,
     1},
};

// Lookups are compared by address: MeterProfileOf and RecordTypeOf must hand back the shared
// profile and the record inside it, not an equal copy.
TEST(MeterProfile, EachModelIsDescribedByItsProfile) {
    for (const Expected& e : kModels) {
        const MeterProfile& p = *e.profile;
        SCOPED_TRACE(e.deviceType);
        EXPECT_EQ(MeterProfileOf(e.deviceType), &p);
        EXPECT_EQ(p.deviceType, e.deviceType);
        EXPECT_EQ(p.quantity, e.quantity);
        EXPECT_EQ(p.record.deviceType, e.deviceType);
        EXPECT_EQ(p.record.typeByte, e.typeByte);
        EXPECT_EQ(p.record.sampleBytes, e.sampleBytes);
        EXPECT_EQ(RecordTypeOf(e.deviceType), &p.record);

        // The flip is searched by offset, so the order of the list is free. The assertion below
        // must stop the test when nothing is found, because the next line dereferences the
        // iterator.
        const auto alarm =
            std::find_if(p.statusReceivedFlips.begin(), p.statusReceivedFlips.end(),
                         [&](const ByteFlip& f) { return f.offset == e.statusAlarmAt; });
        ASSERT_NE(alarm, p.statusReceivedFlips.end());
        EXPECT_EQ(alarm->width, e.alarmWidth);

        // The last choice is the largest only because the list is sorted, which
        // FieldsAgreeWithEachOther checks.
        EXPECT_EQ(p.totalRecordsChoices.back(), e.mostTotalRecords);
        EXPECT_EQ(p.defaultAlarmLow, e.defaultLow);
        EXPECT_EQ(p.defaultAlarmHigh, e.defaultHigh);
        EXPECT_EQ(p.alarmRanges[0].low, e.range.low);
        EXPECT_EQ(p.alarmRanges[0].high, e.range.high);
        EXPECT_EQ(p.alarmRanges[1].high, e.rangeFootCandles.high);

        EXPECT_EQ(p.listValueColumn, e.listColumn);
        EXPECT_EQ(p.valueTitle, e.title);
        EXPECT_EQ(p.valueTitleFootCandles, e.titleFc);
        EXPECT_EQ(p.valueUnit, e.unit);
        EXPECT_EQ(p.valueUnitFootCandles, e.unitFc);
        // Stops the test on a wrong row count, since the next line indexes row 7.
        ASSERT_EQ(p.paramRows.size(), e.paramRows);
        EXPECT_EQ(p.paramRows[7].label, e.alarmRow);
        EXPECT_EQ(p.facePicture, e.face);
        EXPECT_EQ(p.legendSet, e.legendSet);
    }
}

// Rules that hold between fields of one profile, so a new model cannot break them unnoticed.
TEST(MeterProfile, FieldsAgreeWithEachOther) {
    for (const MeterProfile* p : MeterProfiles()) {
        SCOPED_TRACE(p->deviceType);
        // The meter is never asked to record more than a record file holds.
        EXPECT_LE(static_cast<std::size_t>(p->totalRecordsChoices.back()), p->record.mostSamples);
        EXPECT_TRUE(std::is_sorted(p->totalRecordsChoices.begin(), p->totalRecordsChoices.end()));
        // For the light meter this is 96 + 21336 * 3 = 64104 bytes.
        EXPECT_EQ(p->record.largestFile,
                  kRecordHeaderSize + p->record.mostSamples * p->record.sampleBytes);
        // Every flip stays inside its block; what is sent is what is received, less StartTime and
        // TestRecords, which the meter keeps itself.
        for (const ByteFlip& f : p->statusReceivedFlips)
            EXPECT_LE(f.offset + f.width, MeterStatus::kSize);
        for (const ByteFlip& f : p->paramReceivedFlips)
            EXPECT_LE(f.offset + f.width, MeterParam::kSize);
        ASSERT_EQ(p->paramSentFlips.size() + 2, p->paramReceivedFlips.size());
        // Sent and received flips are compared index by index, so the two extra received entries
        // have to come last in their list.
        for (std::size_t i = 0; i < p->paramSentFlips.size(); ++i) {
            EXPECT_EQ(p->paramSentFlips[i].offset, p->paramReceivedFlips[i].offset);
            EXPECT_EQ(p->paramSentFlips[i].width, p->paramReceivedFlips[i].width);
        }
        for (const ParamRowDef& row : p->paramRows)
            EXPECT_NE(row.field, nullptr) << std::string(row.label.begin(), row.label.end());
        // The alarm defaults sit inside the range the boxes take (sound limits in tenths).
        const double scale = p->quantity == MeterQuantity::SoundLevel ? 10.0 : 1.0;
        // The sound default of 1300 is in tenths and becomes 130 dB, within 150. The light default
        // of 1000 is already in lux.
        EXPECT_LE(p->defaultAlarmHigh / scale, p->alarmRanges[0].high);
    }
}

TEST(MeterProfile, UnknownTypesHaveNoProfile) {
    // 0x106 has 6, the sound meter's type, as its low byte, so a lookup that narrowed the type to
    // one byte would wrongly find a profile. -6 does the same for a lookup that dropped the sign.
    for (const std::int32_t type : {0, 5, 8, -6, 0x106}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(MeterProfileOf(type), nullptr);
        EXPECT_FALSE(IsKnownModel(type));
        EXPECT_FALSE(Measures(type, MeterQuantity::SoundLevel));
        EXPECT_FALSE(Measures(type, MeterQuantity::Illuminance));
        EXPECT_EQ(RecordTypeOf(type), nullptr);
        EXPECT_EQ(&MeterProfileOr(type, kLightMeter), &kLightMeter);
    }
    // A known type wins over the fallback, so the light profile passed here must not come back.
    EXPECT_EQ(&MeterProfileOr(kDeviceTypeSound, kLightMeter), &kSoundMeter);
}

// The rows read the texts they name.
TEST(MeterProfile, ParamRowsReadTheirTexts) {
    // Both alarm texts are filled, so row 7 of each model has to pick its own and cannot pass by
    // reading the only one present.
    MeterParamText text;
    text.noiseAlarm.AssignBytes("L:30 H:130 dB");
    text.luxAlarm.AssignBytes("L:10 H:100 Lux");
    EXPECT_EQ(kSoundMeter.paramRows[7].field(text), u"L:30 H:130 dB");
    EXPECT_EQ(kLightMeter.paramRows[7].field(text), u"L:10 H:100 Lux");
}

}  // namespace
}  // namespace tessaro
