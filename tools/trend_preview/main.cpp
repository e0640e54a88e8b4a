// trend_preview: renders a synthetic sound-level recording with the trend chart into a PNG, so
// the chart can be looked at without a meter.
//
//   trend_preview [--panes] [--size WxH] [output.png]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <QApplication>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

#include "chart/trend_geometry.h"
#include "chart/trend_wave.h"

namespace {

using tessaro::CTrendWave;
using tessaro::Rgb;

constexpr int kPoints = 720;  // two hours at one sample every 10 s
constexpr int kSampleSeconds = 10;
constexpr std::int32_t kStart = 1718956800;  // a June morning

// A noisy street: a quiet base, a lorry passing now and then, a slow afternoon rise.
float SoundLevel(int i) {
    const double t = i / 720.0;
    double v = 52.0 + 6.0 * std::sin(t * 6.28 * 1.5) + 8.0 * t;
    v += 2.5 * std::sin(i * 1.7) + 1.5 * std::sin(i * 0.37 + 1.0);
    const int bursts[] = {90, 250, 410, 600};
    for (int b : bursts) {
        const double d = (i - b) / 6.0;
        v += 30.0 * std::exp(-d * d);
    }
    return static_cast<float>(v);
}

float Illuminance(int i) {
    const double t = i / 720.0;
    return static_cast<float>(600.0 + 350.0 * std::sin(t * 3.14) + 40.0 * std::sin(i * 0.9));
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    bool panes = false;
    int width = 1000;
    int height = 420;
    QString output = QStringLiteral("trend_preview.png");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--panes")) {
            panes = true;
        } else if (arg == QLatin1String("--size") && i + 1 < argc) {
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        } else {
            output = arg;
        }
    }

    // A child of a plain window, as in the Record view, so it shows without the focus rings.
    QWidget window;
    CTrendWave chart(&window);
    const int curves = panes ? 2 : 1;
    const int types[] = {tessaro::kTrendFloat, tessaro::kTrendFloat};

    chart.SetAutoRefresh(false);
    chart.SetTextFont(7, 14);
    chart.SetTimeFormat(1, u"%d/%m/%y %H:%M:%S");
    chart.m_nXLabelLines = 2;
    chart.m_nBottomMargin = 2 * 14 + 4;
    chart.m_bNotifyDblClk = true;
    chart.SetFixedReadoutWidths(true);
    const int readoutWidths[] = {18, 10, 10};
    chart.SetReadoutWidths(readoutWidths);
    chart.SetDataSize(curves, kPoints, types);
    chart.SetPlotBkColor(Rgb(0, 0, 0));
    chart.SetShowTitles(true);
    chart.SetCurveName(-1, u"Time", nullptr);
    chart.SetSeparatePanes(panes);
    for (int i = 0; i < kPoints; ++i)
        chart.SetXValue(i, kStart + i * kSampleSeconds);

    chart.SetCurrentCurve(0);
    chart.SetCurvePen(2, tessaro::kPenSolid);
    chart.SetCurveName(0, u"Noise", u"dB");
    chart.SetCurveColor(0, Rgb(255, 160, 0));
    chart.SetCurveBkColor(0, Rgb(0, 0, 0));
    chart.SetReadoutDecimals(0, 1);
    chart.SetCurveRange(0, 30, 110);
    chart.SetCurveTickStep(0, 10);
    chart.SetYRange(30, 110);
    chart.SetYTickStep(10);
    for (int i = 0; i < kPoints; ++i)
        chart.SetValue(i, SoundLevel(i));
    chart.SetLimitLines(0, {85.0f, 40.0f}, {Rgb(255, 64, 64), Rgb(96, 176, 255)},
                        {tessaro::kPenDash, tessaro::kPenDashDotDot});
    chart.EnableLimitLines(0, true, true);

    if (panes) {
        chart.SetCurrentCurve(1);
        chart.SetCurvePen(2, tessaro::kPenSolid);
        chart.SetCurveName(1, u"Lux", u"Lux");
        chart.SetCurveColor(1, Rgb(0, 200, 120));
        chart.SetCurveBkColor(1, Rgb(0, 0, 0));
        chart.SetCurveRange(1, 0, 1200);
        chart.SetCurveTickStep(1, 200);
        for (int i = 0; i < kPoints; ++i)
            chart.SetValue(i, Illuminance(i));
    }

    chart.SetXRange(0, kPoints - 1);
    chart.SetViewWidth(360);  // one hour
    chart.SetXTickStep(60);   // ten minutes
    chart.SetAutoRefresh(true);

    window.resize(width, height);
    chart.resize(width, height);
    window.show();
    QApplication::processEvents();

    chart.SelectPoint(250);  // the loudest lorry, scrolled into view
    // Move the mouse onto a point right of the mark so the readout and crosshair show. The plot
    // lies inside the margins of a 7 x 14 label font with titles (18 pixels high) shown.
    const tessaro::SideMargins side = tessaro::PlotSideMargins(true, 7, 18);
    const tessaro::GdiRect plot =
        tessaro::LayoutPlot({0, 0, width, height}, {side.left, 26, side.right, 2 * 14 + 4}, 1,
                            tessaro::kTrendScrollBarHeight, {}, false)
            .plot;
    const QPointF cursor(plot.left + plot.Width() * 3 / 5, plot.top + plot.Height() / 4);
    QMouseEvent move(QEvent::MouseMove, cursor, chart.mapToGlobal(cursor), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);

    if (!chart.grab().save(output)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        return 1;
    }
    std::printf("%s\n", qPrintable(output));
    return 0;
}
