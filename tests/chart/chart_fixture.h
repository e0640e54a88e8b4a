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

#include "chart/trend_wave.h"

namespace tessaro::testing {

// Switches LC_NUMERIC to an installed locale whose printf writes a decimal comma, as a user's
// desktop session can; the previous setting comes back when the guard goes. active() is false
// when the system has no such locale.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = current != nullptr ? current : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
            if (std::setlocale(LC_NUMERIC, name) == nullptr)
                continue;
            char text[16] = {};
            std::snprintf(text, sizeof text, "%.1f", 2.5);
            if (std::strcmp(text, "2,5") == 0) {
                active_ = true;
                return;
            }
        }
        std::setlocale(LC_NUMERIC, saved_.c_str());
    }
    ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    [[nodiscard]] bool active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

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
