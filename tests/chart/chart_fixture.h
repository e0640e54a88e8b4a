#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include "../support/decimal_comma_locale.h"
#include "chart/trend_wave.h"

namespace tessaro::testing {

using DecimalCommaLocale = tessaro::test::DecimalCommaLocale;

// A chart inside a shown window, so resizing it delivers its resize events at once. Titles are
// off so the margins are 6 characters (42 pixels) on both sides and the plot's size follows
// directly from the chart's: plot width = width - 86, plot height = height - 46.
class ChartFixture : public ::testing::Test {
protected:
    static constexpr int kSideMargins = 2 * 42 + 2;
    static constexpr int kVerticalMargins = 26 + 18 + 2;

    void SetUp() override {
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        savedTz_ = hadTz_ ? tz : "";
        setenv("TZ", "UTC", 1);
        tzset();
        chart = new CTrendWave(&window);
        window.resize(1800, 800);
        window.show();
        chart->SetShowTitles(false);
    }

    void TearDown() override {
        if (hadTz_) {
            setenv("TZ", savedTz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    // Sizes the chart so its plot is `plotWidth` x `plotHeight` pixels.
    void SizePlot(int plotWidth, int plotHeight) {
        chart->resize(plotWidth + kSideMargins, plotHeight + kVerticalMargins);
    }

    // One float curve (or more, all with the same values) with numeric X positions.
    void LoadNumeric(const std::vector<int>& xs, const std::vector<float>& values, float xMin,
                     float xMax, int viewWidth, int curves = 1) {
        chart->SetAutoRefresh(false);
        const std::vector<int> types(static_cast<std::size_t>(curves), kTrendFloat);
        chart->SetDataSize(curves, static_cast<int>(xs.size()), types);
        chart->SetTimeFormat(0, nullptr);
        for (std::size_t i = 0; i < xs.size(); ++i)
            chart->SetXValue(static_cast<int>(i), xs[i]);
        for (int c = 0; c < curves; ++c) {
            chart->SetCurrentCurve(c);
            for (std::size_t i = 0; i < values.size(); ++i) {
                chart->SetValue(static_cast<int>(i), values[i]);
            }
        }
        chart->SetXRange(xMin, xMax);
        chart->SetViewWidth(viewWidth);
        chart->SetAutoRefresh(true);
    }

    // n points at X = 0, 1, 2, ... with value(i).
    template <class F>
    void LoadSeries(int n, F value, float xMax, int viewWidth, int curves = 1) {
        std::vector<int> xs(static_cast<std::size_t>(n));
        std::vector<float> ys(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            xs[static_cast<std::size_t>(i)] = i;
            ys[static_cast<std::size_t>(i)] = value(i);
        }
        LoadNumeric(xs, ys, 0.0f, xMax, viewWidth, curves);
    }

    [[nodiscard]] ColorRef PixelAt(int x, int y) const {
        return FromPixel(chart->BackBuffer().pixel(x, y));
    }

    QWidget window;
    CTrendWave* chart = nullptr;  // owned by the window

private:
    bool hadTz_ = false;
    std::string savedTz_;
};

}  // namespace tessaro::testing
