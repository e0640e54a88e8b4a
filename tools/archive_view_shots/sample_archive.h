/*
 * Fills an archive store with made-up recordings through its ordinary Add call. A fixed table
 * supplies both the arguments for each generated record file and the survey fields stored beside
 * it. After the table, one recording is added again in a longer form with empty survey fields.
 */
#pragma once

// A season of surveys for the pictures of the Archive view: sound and light, several sites,
// one overlapping download.
#include <cstdint>

#include "../support/sample_record_file.h"
#include "archive/archive_store.h"
#include "model/device_time.h"
#include "model/device_type.h"

namespace tessaro::tools {

// The year is fixed at 2026 and minutes and seconds are zero, so At(4, 14, 22) means 14 April
// 2026, 22:00:00.
inline std::uint32_t At(int month, int day, int hour) {
    return static_cast<std::uint32_t>(CivilSeconds(CivilTime{2026, month, day, hour, 0, 0}));
}

inline void FillSampleArchive(archive::ArchiveStore& store) {
    // The first six members shape the record file; the last three go only into the survey fields.
    struct Sample {
        std::int32_t type;
        std::uint16_t count;
        std::uint32_t start;
        const char* serial;
        int base;
        const char16_t* name;
        const char* site;
        const char* position;
        const char* operatorName;
    };
    // The second row must keep matching the Add after the loop: same type, start, serial, base and
    // name, but 3600 records here against 3700 there.
    const Sample samples[] = {
        {kDeviceTypeSound, 3600, At(4, 14, 22), "SL-20417", 520, u"Night survey", "Harbour Quay 4",
         "P1 fence", "A. Moreau"},
        {kDeviceTypeSound, 3600, At(4, 15, 22), "SL-20417", 540, u"Night survey", "Harbour Quay 4",
         "P2 gate", "A. Moreau"},
        {kDeviceTypeLight, 1440, At(4, 20, 8), "LX-3301", 450, u"Office east", "Civic Centre",
         "Desk 12", "J. Berg"},
        {kDeviceTypeLight, 1440, At(4, 21, 8), "LX-3301", 300, u"Corridor", "Civic Centre",
         "Level 2", "J. Berg"},
        {kDeviceTypeSound, 7200, At(5, 2, 7), "SL-20418", 610, u"School run", "Elm Road School",
         "Gate", "K. Osei"},
        {kDeviceTypeSound, 900, At(5, 6, 13), "SL-20418", 700, u"Plant room", "Depot North",
         "Fan 3", "K. Osei"},
        {kDeviceTypeLight, 600, At(5, 9, 19), "LX-3302", 80, u"Car park", "Depot North", "Bay C",
         "J. Berg"},
    };
    for (const Sample& s : samples) {
        // Made afresh for each row, so calibration values from a sound row cannot carry over into
        // a light one.
        archive::SurveyFields survey;
        survey.site = s.site;
        survey.position = s.position;
        survey.operatorName = s.operatorName;
        if (s.type == kDeviceTypeSound) {
            survey.calBefore = 94.0;
            survey.calAfter = 93.9;
        }
        (void)store.Add(SampleRecordFile(s.type, s.count, s.start, s.serial, s.base, s.name),
                        survey, "amoreau");
    }
    // The second night downloaded again after more samples: an overlapping download.
    (void)store.Add(
        SampleRecordFile(kDeviceTypeSound, 3700, At(4, 15, 22), "SL-20417", 540, u"Night survey"),
        {}, "amoreau");
}

}  // namespace tessaro::tools
