/*
 * Joins several recordings of one meter type into a single timeline. BuildCampaign first checks
 * each source against the first one, then converts the samples to one unit, compares overlapping
 * recordings, merges repeated samples, and last puts the recordings in time order and marks the
 * stretches. The order of steps matters: until the recordings are sorted, a sample's recording
 * index is the position of its source, and stretch starts are positions in the finished sample
 * list. KeepBetween later narrows the samples and finds the stretches again.
 */
#include "report/survey_campaign.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "model/meter_param.h"
#include "model/meter_profile.h"
#include "model/meter_texts.h"
#include "model/record_data.h"
#include "model/sample_times.h"
#include "report/local_clock.h"
#include "report/record_list.h"

namespace tessaro {

namespace {

// The phrases carry their article because the messages put them straight after a name and "is".
std::string KindOf(std::int32_t deviceType) {
    if (Measures(deviceType, MeterQuantity::SoundLevel))
        return "a sound level recording";
    if (Measures(deviceType, MeterQuantity::Illuminance))
        return "an illuminance recording";
    return "a recording of an unknown meter";
}

std::string TimeText(std::int64_t instant) {
    const CivilTime t = WallCivil(WallSeconds(instant));
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

// The samples of one recording, in the campaign's unit.
void AddSamples(const RecordData& record, std::uint32_t index, bool footCandles,
                std::vector<SurveySample>& out, CampaignRecording& info) {
    const MeterParam param = record.header.Param();
    info.samples = record.SampleCount();
    info.interval = SampleStep(param);
    const bool light = Measures(record.deviceType, MeterQuantity::Illuminance);
    if (light) {
        // The alarm limits get the same conversion as the readings, so the two can be compared
        // directly.
        const double scale = footCandles ? 1.0 / kLuxPerFootCandle : 1.0;
        info.alarmLow = param.LuxAlarmLow() * scale;
        info.alarmHigh = param.LuxAlarmHigh() * scale;
    } else {
        // The stored sound limits are divided by ten, so 855 becomes 85.5.
        info.alarmLow = param.NoiseAlarmLow() / 10.0;
        info.alarmHigh = param.NoiseAlarmHigh() / 10.0;
    }
    const std::vector<SampleTime> times = SampleTimes(param, info.samples);
    for (std::size_t k = 0; k < info.samples; ++k) {
        SurveySample s;
        s.instant = times[k].instant;
        s.wall = CivilSeconds(times[k].local);
        const float sample = record.samples[k];
        // The shown value may be converted, while the lux field keeps the reading as stored; for
        // sound it stays 0.
        s.value = light && footCandles ? sample / kLuxPerFootCandle : sample;
        s.lux = light ? sample : 0.0f;
        s.interval = info.interval;
        s.recording = index;
        out.push_back(s);
    }
    if (!times.empty()) {
        // The extremes are searched for instead of taken from the ends, so first is never after
        // last even if the instants do not rise with the sample index. The local start is still
        // that of the first stored sample.
        const auto [low, high] = std::minmax_element(
            times.begin(), times.end(),
            [](const SampleTime& a, const SampleTime& b) { return a.instant < b.instant; });
        info.first = low->instant;
        info.last = high->instant;
        info.firstLocal = times.front().local;
    }
}

// A stretch ends where the next sample comes later than the last one's interval.
void FindStretches(Campaign& c) {
    c.stretchStarts.clear();
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        // With an interval of 60, samples at 0, 60 and 180 give starts 0 and 2: 60 is not later
        // than 0 + 60, but 180 is later than 60 + 60. A sample arriving exactly on time continues
        // the stretch.
        if (i == 0 || c.samples[i].instant >
                          c.samples[i - 1].instant + std::int64_t{c.samples[i - 1].interval}) {
            c.stretchStarts.push_back(i);
        }
    }
}

// Exact comparison of the values works because equal stored readings went through the same
// conversion.
bool SameReading(const SurveySample& a, const SurveySample& b) {
    return a.instant == b.instant && a.value == b.value;
}

// The samples of `r` inside [from, to), in time order.
std::vector<const SurveySample*> Window(const std::vector<SurveySample>& samples, std::uint32_t r,
                                        std::int64_t from, std::int64_t to) {
    // The result points into the caller's samples, so that vector must not change while a window
    // is in use.
    std::vector<const SurveySample*> window;
    for (const SurveySample& s : samples) {
        if (s.recording == r && s.instant >= from && s.instant < to)
            window.push_back(&s);
    }
    std::stable_sort(
        window.begin(), window.end(),
        [](const SurveySample* a, const SurveySample* b) { return a->instant < b->instant; });
    return window;
}

}  // namespace

bool Campaign::Sound() const {
    return Measures(deviceType, MeterQuantity::SoundLevel);
}

CampaignResult BuildCampaign(const std::vector<CampaignSource>& sources) {
    CampaignResult result;
    if (sources.empty()) {
        result.error = "no recording given";
        return result;
    }
    Campaign c;
    const RecordData* first = nullptr;
    std::string firstName;
    for (const CampaignSource& source : sources) {
        const RecordData* record = source.record;
        // This test comes before any use of the record, so the rest of the function can rely on a
        // non-null pointer and a known meter type.
        if (record == nullptr || MeterProfileOf(record->deviceType) == nullptr) {
            result.error = source.name + " is " + KindOf(record ? record->deviceType : 0);
            return result;
        }
        if (first == nullptr) {
            first = record;
            firstName = source.name;
            c.deviceType = record->deviceType;
            const MeterParam param = record->header.Param();
            // The first recording sets the unit for all. Later ones may show another unit, since
            // AddSamples converts from the stored lux; only type and weighting have to agree.
            c.footCandles =
                Measures(c.deviceType, MeterQuantity::Illuminance) && param.ShowsFootCandles();
            c.cWeighting =
                Measures(c.deviceType, MeterQuantity::SoundLevel) && param.NoiseLevel() != 0;
            // Readings in lux are shown whole; foot-candles and sound levels get one decimal.
            c.valueDecimals =
                Measures(c.deviceType, MeterQuantity::Illuminance) && !c.footCandles ? 0 : 1;
            continue;
        }
        if (record->deviceType != c.deviceType) {
            result.error = firstName + " is " + KindOf(c.deviceType) + " and " + source.name + " " +
                           KindOf(record->deviceType) +
                           ": recordings of different meter types cannot be joined";
            return result;
        }
        const bool weighting = record->header.Param().NoiseLevel() != 0;
        if (c.Sound() && weighting != c.cWeighting) {
            result.error = firstName + " is " + (c.cWeighting ? "C" : "A") + "-weighted and " +
                           source.name + " " + (weighting ? "C" : "A") +
                           "-weighted: recordings of different weightings cannot be joined";
            return result;
        }
    }

    std::vector<SurveySample> all;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        CampaignRecording info;
        info.name = sources[i].name;
        AddSamples(*sources[i].record, static_cast<std::uint32_t>(i), c.footCandles, all, info);
        c.recordings.push_back(std::move(info));
    }

    // Recordings whose times overlap must hold the same samples there: the same download taken
    // twice, or a later download that repeats an earlier one and goes on.
    for (std::size_t i = 0; i < c.recordings.size(); ++i) {
        for (std::size_t j = i + 1; j < c.recordings.size(); ++j) {
            const CampaignRecording& a = c.recordings[i];
            const CampaignRecording& b = c.recordings[j];
            // A recording without samples has no time span and cannot conflict with another.
            if (!a.first || !b.first)
                continue;
            const std::int64_t from = std::max(*a.first, *b.first);
            // The last sample covers its interval, and at least one second, so a span is never
            // empty. If one recording runs from 0 to 300 and the other from 240 to 600, both at
            // interval 60, the window is [240, 360) and holds 240 and 300 of each.
            const std::int64_t to = std::min(*a.last + std::max<std::int64_t>(a.interval, 1),
                                             *b.last + std::max<std::int64_t>(b.interval, 1));
            if (from >= to)
                continue;
            const auto wa = Window(all, static_cast<std::uint32_t>(i), from, to);
            const auto wb = Window(all, static_cast<std::uint32_t>(j), from, to);
            std::size_t k = 0;
            // Both windows are walked in step up to the first difference. Samples left over on
            // either side are a mismatch too, so a reading that only one recording holds inside
            // the overlap also refuses the join.
            while (k < wa.size() && k < wb.size() && SameReading(*wa[k], *wb[k]))
                ++k;
            if (k < wa.size() || k < wb.size()) {
                const std::int64_t at = k < wa.size() ? wa[k]->instant : wb[k]->instant;
                result.error = a.name + " and " + b.name +
                               " overlap with different samples (from " + TimeText(at) +
                               "): they cannot be joined";
                return result;
            }
        }
    }

    // A stable sort keeps samples of equal instant in source order, and within a source in
    // recorded order.
    std::stable_sort(all.begin(), all.end(), [](const SurveySample& a, const SurveySample& b) {
        return a.instant < b.instant;
    });
    // A sample repeated by another recording is kept once; samples of one recording that share
    // an instant (the hour the clocks go back) all stay.
    c.samples.reserve(all.size());
    for (const SurveySample& s : all) {
        bool repeated = false;
        // The list is sorted, so kept samples of the same instant can only be at its end. If two
        // recordings each hold 50.1 twice at one instant, both from the first stay and both from
        // the second are dropped, leaving two.
        for (auto it = c.samples.rbegin(); it != c.samples.rend() && it->instant == s.instant;
             ++it) {
            if (it->recording != s.recording && it->value == s.value) {
                repeated = true;
                break;
            }
        }
        if (!repeated)
            c.samples.push_back(s);
    }

    // Positions are sorted instead of the recordings themselves, so the old place of each one
    // remains known for the renumbering.
    std::vector<std::size_t> order(c.recordings.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto& ra = c.recordings[a];
        const auto& rb = c.recordings[b];
        // Recordings without samples go last, in the order given.
        if (ra.first.has_value() != rb.first.has_value())
            return ra.first.has_value();
        return ra.first.value_or(0) < rb.first.value_or(0);
    });
    std::vector<std::uint32_t> newIndex(order.size());
    std::vector<CampaignRecording> sorted;
    for (std::size_t k = 0; k < order.size(); ++k) {
        // An order of {2, 0, 1} gives source 2 the new index 0, source 0 the index 1 and source 1
        // the index 2. The samples are then rewritten through this table to match the sorted list.
        newIndex[order[k]] = static_cast<std::uint32_t>(k);
        sorted.push_back(std::move(c.recordings[order[k]]));
    }
    c.recordings = std::move(sorted);
    for (SurveySample& s : c.samples)
        s.recording = newIndex[s.recording];

    FindStretches(c);
    result.campaign = std::move(c);
    return result;
}

// Only samples and stretches change. The recordings stay, with their counts and first and last
// instants, so the samples' recording indices remain valid.
void KeepBetween(Campaign& campaign, std::int64_t from, std::int64_t to) {
    std::vector<SurveySample> kept;
    kept.reserve(campaign.samples.size());
    for (const SurveySample& s : campaign.samples) {
        if (s.instant >= from && s.instant <= to)
            kept.push_back(s);
    }
    campaign.samples = std::move(kept);
    FindStretches(campaign);
}

}  // namespace tessaro
