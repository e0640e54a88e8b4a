/*
 * Turns a campaign's samples, alarm limits and marks into the content a TrendPicture paints. The
 * samples are first thinned, stretch by stretch, into parallel lists of times and values. Marks
 * and the X axis are then expressed in indices of those kept points, so both have to follow the
 * thinning.
 */
#include "render/survey_trend.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "render/trend_scale.h"
#include "report/survey_campaign.h"
#include "report/survey_marks.h"

namespace tessaro {

namespace {

// A report's trend draws at most this many points; a longer campaign keeps each bucket's least
// and greatest reading, so no peak is lost.
constexpr std::size_t kMostTrendPoints = 4000;

}  // namespace

std::vector<TrendMark> TrendMarksOf(std::span<const SurveyMark> marks,
                                    std::span<const std::int64_t> times, const MarkLook& look) {
    std::vector<TrendMark> out;
    for (std::size_t k = 0; k < marks.size(); ++k) {
        const SurveyMark& m = marks[k];
        const auto points = PointsWithin(times, m.from, m.to);
        if (!points)
            continue;
        const bool exclude = m.kind == MarkKind::Exclude;
        QString text;
        if (look.text == MarkLook::Text::Number) {
            // Counts the left-out marks too, so the numbers agree with the marks' list: if the
            // second of three covers no point, the trend shows 1 and 3.
            text = QString::number(k + 1);
        } else {
            const QString kind = exclude ? QStringLiteral("Excluded") : QStringLiteral("Event");
            text = m.note.empty() ? kind
                                  : kind + QStringLiteral(": ") + QString::fromStdString(m.note);
        }
        out.push_back({points->first, points->last,
                       exclude ? TrendMark::Look::Shade : TrendMark::Look::Flag, std::move(text),
                       exclude ? look.shade : look.flag});
    }
    return out;
}

TrendContent SurveyTrendOf(const Campaign& c, const std::vector<SurveyMark>& marks) {
    TrendContent t;
    t.title = QStringLiteral("Trend");
    t.curveName = c.Sound() ? QStringLiteral("Noise") : QStringLiteral("Lux");
    t.unit = c.Sound()       ? QStringLiteral("dB")
             : c.footCandles ? QStringLiteral("FC")
                             : QStringLiteral("Lux");
    const std::size_t n = c.samples.size();
    // A bucket can give two points, so the limit allows half as many buckets: 10000 samples in one
    // stretch give (10000 + 1999) / 2000 = 5 per bucket, 2000 buckets and at most 4000 points. Up
    // to 2000 samples the bucket is 1 and each is kept.
    const std::size_t bucket =
        std::max<std::size_t>(1, (n + kMostTrendPoints / 2 - 1) / (kMostTrendPoints / 2));
    double top = 0;
    auto take = [&](std::size_t j) {
        t.times.push_back(c.samples[j].instant);
        t.values.push_back(static_cast<float>(c.samples[j].value));
        top = std::max(top, c.samples[j].value);
    };
    // Stretch by stretch, so no bucket spans a gap; between stretches a point without a value
    // breaks the curve instead of joining the recordings across the time between them.
    for (std::size_t k = 0; k < c.stretchStarts.size(); ++k) {
        const std::size_t begin = c.stretchStarts[k];
        const std::size_t stop = k + 1 < c.stretchStarts.size() ? c.stretchStarts[k + 1] : n;
        if (k > 0 && begin < n && !t.times.empty()) {
            const SurveySample& last = c.samples[begin - 1];
            // One interval after the last reading, but no later than the next stretch's start, as
            // the mark lookup needs non-decreasing times. From 100 with interval 10 the break
            // falls at 110, or at 105 if the next stretch starts there.
            t.times.push_back(std::min(last.instant + std::max<std::int64_t>(last.interval, 1),
                                       c.samples[begin].instant));
            t.values.push_back(std::numeric_limits<float>::quiet_NaN());
        }
        for (std::size_t i = begin; i < stop; i += bucket) {
            const std::size_t end = std::min(stop, i + bucket);
            std::size_t lo = i;
            std::size_t hi = i;
            for (std::size_t j = i; j < end; ++j) {
                if (c.samples[j].value < c.samples[lo].value)
                    lo = j;
                if (c.samples[j].value > c.samples[hi].value)
                    hi = j;
            }
            // Sample order, not least first, keeps the times from running backwards: of 50, 70, 40
            // the 70 goes in before the 40. A bucket of equal values gives one point.
            take(std::min(lo, hi));
            if (hi != lo)
                take(std::max(lo, hi));
        }
    }
    t.marks = TrendMarksOf(marks, t.times, kPrintMarkLook);
    // The first recording's alarms stand for the whole campaign; without recordings no limit lines
    // are drawn.
    if (!c.recordings.empty()) {
        const CampaignRecording& r = c.recordings.front();
        t.limits.push_back({QStringLiteral("Low alarm"), static_cast<float>(r.alarmLow),
                            Rgb(0, 0, 255), kPenDash});
        t.limits.push_back({QStringLiteral("High alarm"), static_cast<float>(r.alarmHigh),
                            Rgb(255, 0, 0), kPenDash});
        top = std::max(top, r.alarmHigh);
    }
    t.yMin = 0;
    t.yMax = TrendTop(c.deviceType, top, c.recordings.empty() ? 0 : c.recordings.front().alarmHigh);
    t.yTickStep = RoundTickStep(t.yMin, t.yMax, 10);
    // The axis counts points, breaks included, rather than time; a tick's label is the time stored
    // at its index.
    const XAxisPlan x = PlanXAxis(t.values.size());
    const XZoomPlan wide = PlanZoomX(static_cast<float>(x.last), 1.0);
    t.viewStart = 0;
    t.viewWidth = wide.viewWidth;
    t.xTickStep = static_cast<float>(wide.tickStep);
    t.timeFormat = QStringLiteral("%d/%m/%y %H:%M");
    return t;
}

}  // namespace tessaro
