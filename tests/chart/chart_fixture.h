#pragma once

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include "../support/decimal_comma_locale.h"
#include "../support/test_platform.h"
#include "chart/trend_geometry.h"
#include "chart/trend_labels.h"
#include "chart/trend_wave.h"

namespace tessaro::testing {

using DecimalCommaLocale = tessaro::test::DecimalCommaLocale;

inline constexpr ColorRef kBackground = Rgb(192, 192, 192);
inline constexpr ColorRef kBlack = Rgb(0, 0, 0);
inline constexpr ColorRef kWhite = Rgb(255, 255, 255);
inline constexpr ColorRef kCaptionFill = Rgb(220, 220, 250);
inline constexpr std::array<ColorRef, kTrendMaxCurves> kCurveColors{
    Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(0, 0, 255), Rgb(128, 0, 0),
    Rgb(128, 128, 0), Rgb(255, 0, 255), Rgb(0, 128, 0), Rgb(0, 0, 128),
};
// The crosshair XORed onto the white plot.
inline constexpr ColorRef kCrosshairOnWhite = Rgb(255 ^ 128, 255 ^ 128, 255 ^ 127);

// What the readout band should show for one curve (slots counted from 0 in order).
struct CurveReadout {
    CurveReadout(QString v, QString n = {}, int s = -1)
        : value(std::move(v)), name(std::move(n)), slot(s) {}
    QString value;
    QString name;   // empty: the slot number + 1 is shown
    int slot = -1;  // -1: the position in the list
};

// A chart inside a shown window, so resizing it delivers its resize events at once. Titles are
// off so the margins are 6 characters (42 pixels) on both sides and the plot's size follows
// directly from the chart's: plot width = width - 86, plot height = height - 46.
//
// The chart is looked at only from outside: its public operations, its scroll bar (a child
// widget), its notifications and its back buffer. Where a test needs to know where something
// should be drawn, it asks the same pure layout rules the chart follows.
class ChartFixture : public ::testing::Test {
protected:
    static constexpr int kSideMargin = 42;
    static constexpr int kTopMargin = 26;
    static constexpr int kSideMargins = 2 * kSideMargin + 2;
    static constexpr int kVerticalMargins = kTopMargin + 18 + 2;
    static constexpr int kCharWidth = 7;
    static constexpr int kCharHeight = 14;

    void SetUp() override {
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        savedTz_ = hadTz_ ? tz : "";
        test::SetEnvironment("TZ", "UTC");
        test::ReadTimeZone();
        chart = new CTrendWave(&window);
        window.resize(1800, 800);
        window.show();
        chart->SetShowTitles(false);
        QObject::connect(chart, &CTrendWave::Notify, [this](const NMTRENDWAVE& record) {
            notes.push_back(record);
            lastReported_ = record.nIndex;
        });
    }

    void TearDown() override {
        if (hadTz_) {
            test::SetEnvironment("TZ", savedTz_.c_str());
        } else {
            test::UnsetEnvironment("TZ");
        }
        test::ReadTimeZone();
    }

    // Sizes the chart so its plot is `plotWidth` x `plotHeight` pixels.
    void SizePlot(int plotWidth, int plotHeight) {
        chart->resize(plotWidth + kSideMargins, plotHeight + kVerticalMargins);
    }

    // One float curve (or more, all with the same values) with numeric X positions.
    void LoadNumeric(const std::vector<std::int64_t>& xs, const std::vector<float>& values,
                     float xMin, float xMax, int viewWidth, int curves = 1) {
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
        std::vector<std::int64_t> xs(static_cast<std::size_t>(n));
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

    [[nodiscard]] QScrollBar* ScrollBar() const { return chart->findChild<QScrollBar*>(); }
    [[nodiscard]] bool ScrollBarShown() const { return !ScrollBar()->isHidden(); }

    // Where the plot, the curve area and the panes of the first `shownCurves` slots lie.
    [[nodiscard]] PlotLayout Layout(int shownCurves = 1, bool separate = false) const {
        std::array<bool, kTrendMaxCurves> shown{};
        for (int i = 0; i < shownCurves; ++i)
            shown[static_cast<std::size_t>(i)] = true;
        return LayoutPlot({0, 0, chart->width(), chart->height()},
                          {kSideMargin, kTopMargin, kSideMargin, chart->m_nBottomMargin}, 1,
                          ScrollBarShown() ? kTrendScrollBarHeight : 0, shown, separate);
    }
    [[nodiscard]] GdiRect Plot() const { return Layout().plot; }
    [[nodiscard]] GdiRect CurveArea() const { return Layout().curveArea; }

    // --- Mouse ------------------------------------------------------------------------------
    void SendMouse(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        const QPointF p(x, y);
        QMouseEvent event(type, p, chart->mapToGlobal(p),
                          type == QEvent::MouseMove ? Qt::NoButton : button,
                          type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
        QApplication::sendEvent(chart, &event);
    }
    void MoveMouse(int x, int y) { SendMouse(QEvent::MouseMove, x, y); }
    void DoubleClick(int x, int y) { SendMouse(QEvent::MouseButtonDblClick, x, y); }

    // The point a double click at (x, y) reports, with notifications switched on. A repeated
    // pair is not reported again, which means the point is the one reported last. The click
    // also marks the point.
    int PointAt(int x, int y) {
        chart->m_bNotifyDblClk = true;
        DoubleClick(x, y);
        return lastReported_;
    }
    // The first and the last point inside the horizontal window (single-pane mode).
    int FirstVisiblePoint() { return PointAt(Plot().left, CurveArea().top + 1); }
    int LastVisiblePoint() { return PointAt(Plot().right - 1, CurveArea().top + 1); }

    // Columns of a row that carry the crosshair's colour on the white plot.
    [[nodiscard]] std::vector<int> CrosshairColumns(int y) const {
        std::vector<int> columns;
        const GdiRect plot = Plot();
        for (int x = plot.left; x < plot.right; ++x) {
            if (PixelAt(x, y) == kCrosshairOnWhite)
                columns.push_back(x);
        }
        return columns;
    }
    // Rows of a column that carry the crosshair's colour on the white plot.
    [[nodiscard]] std::vector<int> CrosshairRows(int x) const {
        std::vector<int> rows;
        const GdiRect plot = Plot();
        for (int y = plot.top; y < plot.bottom; ++y) {
            if (PixelAt(x, y) == kCrosshairOnWhite)
                rows.push_back(y);
        }
        return rows;
    }

    // --- Texts ------------------------------------------------------------------------------
    // Whether `box` of the back buffer holds exactly `text` drawn on `fill` in the label font,
    // in `ink` with `align` inside `textBox` (the box itself when not given).
    [[nodiscard]] ::testing::AssertionResult BoxShows(const GdiRect& box, const QString& text,
                                                      int align, ColorRef fill, ColorRef ink,
                                                      const GdiRect* textBox = nullptr) const {
        return BoxShowsLines(box, fill, {{text, textBox != nullptr ? *textBox : box, align}}, ink);
    }

    // The readout band for a point: the X caption and value and, for each curve, its name and
    // value, each in the box the readout layout gives it, painted as the band is painted (texts
    // last, so a long one may run over its neighbour). `fixed` gives the character widths of the
    // value boxes (X first) when fixed widths are on.
    [[nodiscard]] ::testing::AssertionResult ReadoutShows(
        const QString& xText, const std::vector<CurveReadout>& curves, const QString& caption = {},
        const std::vector<int>& fixed = {}) const {
        const ReadoutBoxes boxes = ExpectedReadoutBoxes(xText, curves, caption, fixed);
        const GdiRect plot = Plot();
        const GdiRect band{plot.left - 1, boxes.caption.top - 1, plot.right + 1,
                           boxes.caption.bottom + 1};
        const QImage& actual = chart->BackBuffer();
        QImage expected = actual.copy();
        {
            GdiCanvas canvas(expected);
            canvas.FillRect(band, kBackground);
            canvas.FillRect(boxes.caption, kCaptionFill);
            canvas.DrawText(caption, boxes.caption, Qt::AlignCenter, labelFont_, kBlack);
            canvas.FrameRect(boxes.caption.Inflated(1), kBlack);
            canvas.FillRect(boxes.value.Inflated(1), kWhite);
            canvas.FrameRect(boxes.value.Inflated(1), kBlack);
            for (std::size_t k = 0; k < curves.size(); ++k) {
                const int slot = SlotOf(curves, k);
                canvas.FillRect(boxes.names[k], kCaptionFill);
                canvas.DrawText(ShownName(curves[k], slot), boxes.names[k], Qt::AlignCenter,
                                labelFont_, kCurveColors[static_cast<std::size_t>(slot)]);
                canvas.FrameRect(boxes.names[k].Inflated(1), kBlack);
                canvas.FillRect(boxes.values[k].Inflated(1), kWhite);
                canvas.FrameRect(boxes.values[k].Inflated(1), kBlack);
            }
            canvas.FillRect(boxes.value, kWhite);
            canvas.DrawText(xText, boxes.value, Qt::AlignCenter, labelFont_, kBlack);
            for (std::size_t k = 0; k < curves.size(); ++k) {
                canvas.FillRect(boxes.values[k], kWhite);
                GdiRect textBox = boxes.values[k];
                textBox.left += 2;
                canvas.DrawText(curves[k].value, textBox, Qt::AlignLeft | Qt::AlignVCenter,
                                labelFont_, kBlack);
            }
        }
        GdiRect region = band;
        region.left = std::min(region.left, boxes.caption.left - 1);
        region = region.Intersected({0, 0, actual.width(), actual.height()});
        for (int y = region.top; y < region.bottom; ++y) {
            for (int x = region.left; x < region.right; ++x) {
                if (actual.pixel(x, y) != expected.pixel(x, y)) {
                    return ::testing::AssertionFailure()
                           << "readout band differs at " << x << "," << y << " (X value box "
                           << boxes.value.left << "-" << boxes.value.right << ")";
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    [[nodiscard]] ReadoutBoxes ExpectedReadoutBoxes(const QString& xText,
                                                    const std::vector<CurveReadout>& curves,
                                                    const QString& caption = {},
                                                    const std::vector<int>& fixed = {}) const {
        auto chars = [&](std::size_t position, const QString& text) {
            return fixed.empty() ? static_cast<int>(text.size()) : fixed.at(position);
        };
        std::vector<ReadoutCurveWidths> widths;
        for (std::size_t k = 0; k < curves.size(); ++k) {
            const int slot = SlotOf(curves, k);
            widths.push_back({labelFont_.TextExtent(ShownName(curves[k], slot)),
                              chars(static_cast<std::size_t>(slot) + 1, curves[k].value)});
        }
        const GdiRect plot = Plot();
        return LayoutReadoutBoxes(plot.right, plot.top, 1, kCharWidth, kCharHeight,
                                  labelFont_.TextExtent(caption), chars(0, xText), widths);
    }

    // The X label of `tick` (an X position) reads `text`, in the box the label rules give it.
    [[nodiscard]] ::testing::AssertionResult XLabelShows(float tick, const QString& text) const {
        const GdiRect box = XLabelBoxOf(tick, text);
        if (chart->m_nXLabelLines == 2 && text.contains(u' ')) {
            const LabelLines lines = SplitLabel(text);
            return BoxShowsLines(box, kBackground,
                                 {{lines.upper, box, Qt::AlignHCenter | Qt::AlignTop},
                                  {lines.lower, box, Qt::AlignHCenter | Qt::AlignBottom}},
                                 kBlack);
        }
        return BoxShowsLines(box, kBackground, {{text, box, Qt::AlignHCenter | Qt::AlignTop}},
                             kBlack);
    }
    [[nodiscard]] GdiRect XLabelBoxOf(float tick, const QString& text) const {
        const GdiRect plot = Plot();
        const float s = PixelScale(plot.Width(), chart->ViewWidth());
        const int x = TickPixelX(tick, chart->ViewStart(), s, plot.left);
        const int top = plot.bottom + 2;
        return XLabelBox(x, text, chart->m_nXLabelLines == 2, kCharWidth, top,
                         top + chart->m_nBottomMargin - 2);
    }
    // No label ink between columns x0 and x1 of the X label strip.
    [[nodiscard]] ::testing::AssertionResult XLabelStripClear(int x0, int x1) const {
        const int top = Plot().bottom + 2;
        for (int y = top; y < top + chart->m_nBottomMargin - 2; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (PixelAt(x, y) != kBackground)
                    return ::testing::AssertionFailure() << "ink at " << x << "," << y;
            }
        }
        return ::testing::AssertionSuccess();
    }

    QWidget window;
    CTrendWave* chart = nullptr;  // owned by the window
    std::vector<NMTRENDWAVE> notes;

private:
    struct TextLine {
        QString text;
        GdiRect box;
        int align = 0;
    };

    [[nodiscard]] ::testing::AssertionResult BoxShowsLines(const GdiRect& box, ColorRef fill,
                                                           const std::vector<TextLine>& lines,
                                                           ColorRef ink) const {
        const QImage& actual = chart->BackBuffer();
        QImage expected = actual.copy();
        {
            GdiCanvas canvas(expected);
            canvas.FillRect(box, fill);
            for (const TextLine& line : lines)
                canvas.DrawText(line.text, line.box, line.align, labelFont_, ink);
        }
        const GdiRect r = box.Intersected({0, 0, actual.width(), actual.height()});
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                if (actual.pixel(x, y) != expected.pixel(x, y)) {
                    return ::testing::AssertionFailure()
                           << "box " << box.left << "," << box.top << "-" << box.right << ","
                           << box.bottom << " differs at " << x << "," << y << " from \""
                           << (lines.empty() ? std::string() : lines[0].text.toStdString()) << "\"";
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    static int SlotOf(const std::vector<CurveReadout>& curves, std::size_t k) {
        return curves[k].slot >= 0 ? curves[k].slot : static_cast<int>(k);
    }
    static QString ShownName(const CurveReadout& c, int slot) {
        return c.name.isEmpty() ? QString::number(slot + 1) : c.name;
    }

    GdiFont labelFont_{QStringLiteral(u"宋体"), kCharWidth, kCharHeight, 500, 0};
    int lastReported_ = -1;
    bool hadTz_ = false;
    std::string savedTz_;
};

}  // namespace tessaro::testing
