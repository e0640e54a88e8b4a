// The survey report's trend: a campaign's gaps break its curve, its marks are shaded and
// flagged with the numbers of the marks table, and the picture draws both.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <QImage>

#include "render/survey_trend.h"
#include "render/trend_picture.h"
#include "report/survey_campaign.h"
#include "report/survey_fixtures.h"
#include "report/survey_marks.h"
#include "support/tz_guard.h"

namespace tessaro {
namespace {

using test::Device;
using test::Repeat;
using test::SoundMinutes;

constexpr ColorRef kCurve = Rgb(128, 128, 0);
constexpr ColorRef kShade = Rgb(60, 60, 200);
constexpr ColorRef kFlag = Rgb(250, 130, 0);

// Columns of row `y` in exactly `color`.
std::vector<int> ColumnsOf(const QImage& image, int y, ColorRef color) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) == ToQColor(color))
            columns.push_back(x);
    }
    return columns;
}

// 200 points flat at 50 on 0..100, on the screen look (no antialiasing, exact colours).
TrendContent Flat() {
    TrendContent c;
    c.curveName = QStringLiteral("Noise");
    c.unit = QStringLiteral("dB");
    c.curveColor = kCurve;
    for (int i = 0; i < 200; ++i) {
        c.times.push_back(1'700'000'000 + 60LL * i);
        c.values.push_back(50);
    }
    c.viewWidth = 199;
    c.xTickStep = 1000;
    c.yMax = 100;
    c.yTickStep = 1000;
    return c;
}

int CurveRow(const QImage& image) {
    const int x = image.width() / 4;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixelColor(x, y) == ToQColor(kCurve))
            return y;
    }
    return -1;
}

// The curve's columns on its row `y`: from the start of its run through the quarter column on.
// The curve's title left of the plot is in the curve's colour too, and where its glyphs reach
// the curve's row depends on the fonts.
std::vector<int> CurveColumns(const QImage& image, int y) {
    std::vector<int> columns = ColumnsOf(image, y, kCurve);
    int start = image.width() / 4;
    while (start > 0 && image.pixelColor(start - 1, y) == ToQColor(kCurve))
        --start;
    std::erase_if(columns, [start](int x) { return x < start; });
    return columns;
}

TEST(SurveyTrendPicture, PointsWithoutAValueBreakTheCurve) {
    TrendContent c = Flat();
    for (int i = 100; i < 110; ++i)
        c.values[static_cast<std::size_t>(i)] = std::numeric_limits<float>::quiet_NaN();
    const QImage image = TrendPicture(c, TrendLook::Screen).ToImage(kTrendPictureSize, 1);
    const int y = CurveRow(image);
    ASSERT_GE(y, 0);
    const std::vector<int> curve = CurveColumns(image, y);
    ASSERT_FALSE(curve.empty());
    // One run of columns without the curve, about a twentieth of the plot wide.
    int longestHole = 0;
    for (std::size_t k = 1; k < curve.size(); ++k)
        longestHole = std::max(longestHole, curve[k] - curve[k - 1] - 1);
    const int plotWidth = curve.back() - curve.front();
    EXPECT_GT(longestHole, plotWidth * 9 / 199 - 3);
    EXPECT_LT(longestHole, plotWidth * 11 / 199 + 3);
    // Nothing runs up to the top of the plot (the curve's title, left of it, is in its colour).
    for (int row = 0; row < y - 2; ++row) {
        for (const int x : ColumnsOf(image, row, kCurve))
            ASSERT_LT(x, curve.front()) << x << "," << row;
    }
}

TEST(SurveyTrendPicture, ShadedStretchesLieUnderTheCurveAndFlagsOverIt) {
    TrendContent c = Flat();
    c.marks = {{20, 39, TrendMark::Look::Shade, QStringLiteral("1"), kShade},
               {150, 150, TrendMark::Look::Flag, QStringLiteral("2"), kFlag}};
    const QImage image = TrendPicture(c, TrendLook::Screen).ToImage(kTrendPictureSize, 1);
    const int y = CurveRow(image);
    ASSERT_GE(y, 0);
    // The shade covers a tenth of the plot beside the curve's row, and the curve crosses it.
    const std::vector<int> shaded = ColumnsOf(image, y + 6, kShade);
    const std::vector<int> curve = CurveColumns(image, y);
    ASSERT_FALSE(shaded.empty());
    const int plotWidth = curve.back() - curve.front();
    EXPECT_NEAR(shaded.back() - shaded.front() + 1, plotWidth * 20.0 / 199, 3);
    EXPECT_EQ(image.pixelColor(shaded.front() + 5, y), ToQColor(kCurve));
    // The flag's line runs down the plot, over the curve's row too.
    const std::vector<int> flagged = ColumnsOf(image, y + 20, kFlag);
    ASSERT_EQ(flagged.size(), 1u);
    EXPECT_NEAR(flagged.front() - curve.front(), plotWidth * 150.0 / 199, 2);
    EXPECT_EQ(image.pixelColor(flagged.front(), y), ToQColor(kFlag));
}

TEST(SurveyTrendOf, ACampaignsGapBreaksTheCurveAndMarksAreNumbered) {
    test::TzGuard tz(test::kBerlin);
    const RecordData a = SoundMinutes(Device(2027, 1, 4, 10, 0, 0), Repeat(50.0f, 60));
    const RecordData b = SoundMinutes(Device(2027, 1, 4, 13, 0, 0), Repeat(60.0f, 30));
    const CampaignResult built = BuildCampaign({{"a.TRec", &a}, {"b.TRec", &b}});
    ASSERT_TRUE(built.campaign) << built.error;
    const auto at = [](int h, int m) {
        return *ParseMarkTime("2027-01-04 " + std::to_string(h) + ":" + (m < 10 ? "0" : "") +
                              std::to_string(m) + ":00");
    };
    const auto mark = [](std::int64_t from, std::int64_t to, MarkKind kind, const char* note) {
        SurveyMark m;
        m.from = from;
        m.to = to;
        m.kind = kind;
        m.note = note;
        return m;
    };
    const std::vector<SurveyMark> marks{
        mark(at(13, 10), at(13, 20), MarkKind::Exclude, "rain"),
        mark(at(10, 5), at(10, 6), MarkKind::Event, "siren"),
        mark(at(9, 0), at(9, 30), MarkKind::Exclude, "before"),  // over no sample
    };
    const TrendContent t = SurveyTrendOf(*built.campaign, marks);

    ASSERT_EQ(t.values.size(), 91u);
    int gaps = 0;
    for (const float v : t.values)
        gaps += std::isnan(v) ? 1 : 0;
    EXPECT_EQ(gaps, 1);
    EXPECT_TRUE(std::isnan(t.values[60]));
    ASSERT_EQ(t.marks.size(), 2u);
    EXPECT_EQ(t.marks[0], (TrendMark{71, 80, TrendMark::Look::Shade, QStringLiteral("1"),
                                     kPrintMarkLook.shade}));
    EXPECT_EQ(t.marks[1],
              (TrendMark{5, 5, TrendMark::Look::Flag, QStringLiteral("2"), kPrintMarkLook.flag}));

    const MarkLook screen{Rgb(1, 2, 3), Rgb(4, 5, 6), MarkLook::Text::KindAndNote};
    const std::vector<TrendMark> onScreen = TrendMarksOf(marks, t.times, screen);
    ASSERT_EQ(onScreen.size(), 2u);
    EXPECT_EQ(onScreen[0].text, QStringLiteral("Excluded: rain"));
    EXPECT_EQ(onScreen[1].text, QStringLiteral("Event: siren"));
    EXPECT_EQ(onScreen[1].color, Rgb(4, 5, 6));
}

}  // namespace
}  // namespace tessaro
