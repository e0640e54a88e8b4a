// CTrendWave: construction, the data model and the setters.
#include "chart/trend_wave.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <QEvent>
#include <QScrollBar>

#include "chart/trend_labels.h"

namespace tessaro {

namespace {

constexpr std::array<ColorRef, kTrendMaxCurves> kDefaultCurveColors{
    Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(0, 0, 255), Rgb(128, 0, 0),
    Rgb(128, 128, 0), Rgb(255, 0, 255), Rgb(0, 128, 0), Rgb(0, 0, 128),
};

const QString kFontFace = QStringLiteral(u"宋体");
constexpr int kLabelFontWeight = 500;
constexpr int kTitleFontWeight = 600;
constexpr int kTitleEscapement = 900;
constexpr int kNameLimit = 10;
constexpr int kUnitLimit = 8;
constexpr int kTimeFormatLimit = 99;

// Bytes per element of each element type; types 0 and 4 exist in the table but read as 0.
int ElementSize(int type) {
    switch (type) {
        case 0:
            return 1;
        case kTrendInt16:
            return 2;
        case kTrendInt32:
        case kTrendFloat:
            return 4;
        case 4:
            return 8;
        default:
            return 0;
    }
}

template <class Int>
Int SaturatingRound(float value) {
    if (std::isnan(value))
        return 0;
    const double r = std::nearbyint(static_cast<double>(value));
    return static_cast<Int>(std::clamp(r, static_cast<double>(std::numeric_limits<Int>::min()),
                                       static_cast<double>(std::numeric_limits<Int>::max())));
}

// The chart's scroll bar. The chart has no reaction of its own to the mouse wheel, so the bar
// lets wheel events pass on to the chart's parent instead of panning with them.
class ChartScrollBar final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            event->ignore();
            return false;
        }
        return QScrollBar::event(event);
    }
};

QString Limited(const char16_t* text, int limit) {
    QString s = QString::fromUtf16(text);
    if (s.size() > limit)
        s.truncate(limit);
    return s;
}

}  // namespace

CTrendWave::CTrendWave(QWidget* parent) : QWidget(parent) {
    for (int i = 0; i < kTrendMaxCurves; ++i)
        m_curves[i].color = kDefaultCurveColors[i];
    m_nLeftMargin = 10 * m_nCharWidth;
    m_nTopMargin = 2 * m_nCharHeight - 2;
    m_nRightMargin = 6 * m_nCharWidth;
    m_nBottomMargin = m_nXLabelLines * m_nCharHeight + 4;
    CreateLabelFont(m_nCharWidth, m_nCharHeight);
    const int titleHeight = m_nCharHeight + 4;
    m_titleFont = std::make_unique<GdiFont>(kFontFace, titleHeight / 2, titleHeight,
                                            kTitleFontWeight, kTitleEscapement);
    m_nXMode = 0;
    m_strTimeFormat = QStringLiteral("%y-%m-%d %H:%M:%S");

    setWindowTitle(QStringLiteral("TrendWave"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::ClickFocus);

    m_pScrollBar = new ChartScrollBar(Qt::Horizontal, this);
    m_pScrollBar->setObjectName(QStringLiteral("TrendWaveScrollBar"));
    m_pScrollBar->setGeometry(0, 0, 100, kTrendScrollBarHeight);
    m_pScrollBar->setFocusPolicy(Qt::NoFocus);
    m_pScrollBar->hide();
    connect(m_pScrollBar, &QScrollBar::actionTriggered, this, &CTrendWave::OnScrollAction);
    RecalcLayout();
}

CTrendWave::~CTrendWave() = default;

void CTrendWave::CreateLabelFont(int width, int height) {
    m_labelFont = std::make_unique<GdiFont>(kFontFace, width, height, kLabelFontWeight, 0);
}

std::int64_t CTrendWave::XPosition(int index) const {
    if (TimeMode())
        return index;
    if (index < 0 || static_cast<std::size_t>(index) >= m_xValues.size())
        return 0;
    return m_xValues[static_cast<std::size_t>(index)];
}

float CTrendWave::XValueAt(int index) const {
    return static_cast<float>(XPosition(index));
}

float CTrendWave::ValueAt(int curve, int index) const {
    if (curve < 0 || curve >= kTrendMaxCurves || index < 0)
        return 0.0f;
    const Curve& c = m_curves[curve];
    const std::size_t size = static_cast<std::size_t>(ElementSize(c.type));
    const std::size_t offset = static_cast<std::size_t>(index) * size;
    if (size == 0 || offset + size > c.values.size())
        return 0.0f;
    const unsigned char* p = c.values.data() + offset;
    switch (c.type) {
        case kTrendInt16: {
            std::int16_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        case kTrendInt32: {
            std::int32_t v;
            std::memcpy(&v, p, sizeof v);
            return static_cast<float>(v);
        }
        case kTrendFloat: {
            float v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        default:
            return 0.0f;
    }
}

int CTrendWave::SetDataSize(int curves, int points, std::span<const int> types) {
    if (curves < 1 || curves > kTrendMaxCurves || points < 0)
        return 0;
    const int oldCapacity = m_nCapacity;
    const int oldCurves = m_nCurves;
    m_nCapacity = m_nPoints = std::min(points, kTrendMaxPoints);
    const std::size_t elements = static_cast<std::size_t>(m_nCapacity) + 2;
    m_xValues.assign(elements, 0);
    for (int i = 0; i < curves; ++i) {
        Curve& c = m_curves[i];
        const bool given = static_cast<std::size_t>(i) < types.size();
        std::size_t oldSize = 0;
        if (i < oldCurves) {
            oldSize = (static_cast<std::size_t>(oldCapacity) + 2) *
                      static_cast<std::size_t>(ElementSize(c.type));
            if (given)
                c.type = types[i];
        } else {
            c.type = given ? types[i] : kTrendInt16;
        }
        const std::size_t newSize = elements * static_cast<std::size_t>(ElementSize(c.type));
        // A buffer that keeps its size keeps its contents; a new one starts at zero.
        if (newSize != oldSize || c.values.size() != newSize)
            c.values.assign(newSize, 0);
        c.visible = true;
    }
    for (int i = curves; i < oldCurves; ++i) {
        m_curves[i].values.clear();
        m_curves[i].values.shrink_to_fit();
    }
    m_nCurves = curves;
    m_nMarkedPoint = -1;
    // The visible run is recomputed by the owner's next SetXRange; until then keep it inside
    // the new data so nothing reads past the buffers.
    m_nFirstVisible = std::clamp(m_nFirstVisible, 0, std::max(m_nPoints - 1, 0));
    m_nVisibleCount = std::clamp(m_nVisibleCount, 0, m_nPoints - m_nFirstVisible);
    UpdateScrollBar();
    return 1;
}

int CTrendWave::SetCurrentCurve(int curve) {
    const int previous = m_nCurrentCurve;
    m_nCurrentCurve = ValidCurve(curve) ? curve : 0;
    return previous;
}

void CTrendWave::SetValue(int index, float value) {
    if (!ValidCurve(m_nCurrentCurve) || index < 0 || index >= m_nCapacity + 2)
        return;
    Curve& c = m_curves[m_nCurrentCurve];
    const std::size_t size = static_cast<std::size_t>(ElementSize(c.type));
    const std::size_t offset = static_cast<std::size_t>(index) * size;
    if (size == 0 || offset + size > c.values.size())
        return;
    unsigned char* p = c.values.data() + offset;
    switch (c.type) {
        case kTrendInt16: {
            const auto v = SaturatingRound<std::int16_t>(value);
            std::memcpy(p, &v, sizeof v);
            break;
        }
        case kTrendInt32: {
            const auto v = SaturatingRound<std::int32_t>(value);
            std::memcpy(p, &v, sizeof v);
            break;
        }
        case kTrendFloat:
            std::memcpy(p, &value, sizeof value);
            break;
        default:
            break;
    }
}

void CTrendWave::SetXValue(int index, int x) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_xValues.size())
        return;
    m_xValues[static_cast<std::size_t>(index)] = x;
}

void CTrendWave::SetCurvePen(int width, int style) {
    if (!ValidCurve(m_nCurrentCurve))
        return;
    m_curves[m_nCurrentCurve].penWidth = width;
    m_curves[m_nCurrentCurve].penStyle = style;
}

void CTrendWave::SetXRange(float min, float max) {
    if (!(max > min))
        return;
    m_fXMin = min;
    m_fXMax = max;
    UpdateScrollBar();
    UpdateVisibleRange();
    Refresh();
}

void CTrendWave::SetViewWidth(int width) {
    m_nViewWidth = std::max(width, 1);
    UpdateScrollBar();
    UpdateVisibleRange();
    Refresh();
}

float CTrendWave::SetXTickStep(float step) {
    const float previous = m_fXTickStep;
    m_fXTickStep = step;
    Refresh();
    return previous;
}

void CTrendWave::SetYRange(float min, float max) {
    if (!(max > min))
        return;
    m_fYMin = min;
    m_fYMax = max;
    Refresh();
}

float CTrendWave::SetYTickStep(float step) {
    const float previous = m_fYTickStep;
    m_fYTickStep = step;
    Refresh();
    return previous;
}

void CTrendWave::SetCurveRange(int curve, float min, float max) {
    if (!(max > min) || !ValidCurve(curve))
        return;
    m_curves[curve].minimum = min;
    m_curves[curve].maximum = max;
    Refresh();
}

float CTrendWave::SetCurveTickStep(int curve, float step) {
    if (!ValidCurve(curve))
        return -1.0f;
    const float previous = m_curves[curve].tickStep;
    m_curves[curve].tickStep = step;
    Refresh();
    return previous;
}

ColorRef CTrendWave::SetCurveColor(int slot, ColorRef color) {
    if (slot < 0 || slot >= kTrendMaxCurves)
        return 0;
    const ColorRef previous = std::exchange(m_curves[slot].color, color);
    if (previous != color)
        Refresh();
    return previous;
}

ColorRef CTrendWave::SetCurveBkColor(int slot, ColorRef color) {
    if (slot < 0 || slot >= kTrendMaxCurves)
        return 0;
    const ColorRef previous = std::exchange(m_curves[slot].bkColor, color);
    if (previous != color)
        Refresh();
    return previous;
}

ColorRef CTrendWave::SetPlotBkColor(ColorRef color) {
    const ColorRef previous = std::exchange(m_crPlotBk, color);
    if (previous != color)
        Refresh();
    return previous;
}

bool CTrendWave::SetCurveVisible(int curve, bool visible) {
    if (!ValidCurve(curve))
        return false;
    const bool previous = std::exchange(m_curves[curve].visible, visible);
    Refresh();
    return previous;
}

void CTrendWave::SetCurveName(int curve, const char16_t* name, const char16_t* unit) {
    QString* nameField = nullptr;
    QString* unitField = nullptr;
    if (curve < 0) {
        nameField = &m_strXCaption;
        unitField = &m_strXUnit;
    } else if (ValidCurve(curve)) {
        nameField = &m_curves[curve].name;
        unitField = &m_curves[curve].unit;
    } else {
        return;
    }
    if (name != nullptr)
        *nameField = Limited(name, kNameLimit);
    if (unit != nullptr)
        *unitField = Limited(unit, kUnitLimit);
    Refresh();
}

void CTrendWave::SetReadoutDecimals(int curve, int decimals) {
    decimals = std::clamp(decimals, 0, 8);
    if (curve < 0) {
        m_nXReadoutDecimals = decimals;
    } else if (ValidCurve(curve)) {
        m_curves[curve].readoutDecimals = decimals;
    }
    Refresh();
}

void CTrendWave::SetAxisDecimals(int curve, int decimals) {
    decimals = std::clamp(decimals, 0, 5);
    if (curve < 0) {
        m_nXAxisDecimals = decimals;
    } else if (ValidCurve(curve)) {
        m_curves[curve].axisDecimals = decimals;
    }
    Refresh();
}

int CTrendWave::ReadoutDecimals(int curve) const {
    return curve < 0 ? m_nXReadoutDecimals
                     : (curve < kTrendMaxCurves ? m_curves[curve].readoutDecimals : 0);
}

int CTrendWave::AxisDecimals(int curve) const {
    return curve < 0 ? m_nXAxisDecimals
                     : (curve < kTrendMaxCurves ? m_curves[curve].axisDecimals : 0);
}

void CTrendWave::SetReadoutWidths(std::span<const int> widths) {
    const std::size_t n = std::min(widths.size(), m_readoutWidths.size());
    for (std::size_t k = 0; k < n; ++k)
        m_readoutWidths[k] = std::clamp(widths[k], 0, kTrendReadoutMaxChars);
    Refresh();
}

bool CTrendWave::SetFixedReadoutWidths(bool on) {
    const bool previous = std::exchange(m_bFixedReadoutWidths, on);
    Refresh();
    return previous;
}

int CTrendWave::SetMarkerRadius(int radius) {
    const int previous = std::exchange(m_nMarkerRadius, std::clamp(radius, 0, 10));
    if (previous != m_nMarkerRadius)
        Refresh();
    return previous;
}

bool CTrendWave::SetShowTitles(bool on) {
    const bool previous = std::exchange(m_bShowTitles, on);
    if (previous != on)
        Refresh();
    return previous;
}

bool CTrendWave::SetDualAxis(bool on) {
    const bool previous = std::exchange(m_bDualAxis, on);
    if (previous != on)
        Refresh();
    return previous;
}

int CTrendWave::SetAxisCurve(int side, int curve) {
    side = std::clamp(side, 0, 1);
    const int previous = std::exchange(m_axisCurves[side], curve);
    if (previous != curve)
        Refresh();
    return previous;
}

bool CTrendWave::SetSeparatePanes(bool on) {
    const bool previous = std::exchange(m_bSeparatePanes, on);
    if (previous != on)
        Refresh();
    return previous;
}

void CTrendWave::EnableLimitLines(int curve, bool first, bool second) {
    if (!ValidCurve(curve))
        return;
    m_curves[curve].limits[0].enabled = first;
    m_curves[curve].limits[1].enabled = second;
    Refresh();
}

void CTrendWave::SetLimitLines(int curve, const std::array<float, 2>& values,
                               const std::array<ColorRef, 2>& colors,
                               const std::array<int, 2>& styles) {
    if (!ValidCurve(curve))
        return;
    for (int i = 0; i < 2; ++i) {
        LimitLine& line = m_curves[curve].limits[i];
        line.value = values[i];
        line.color = colors[i];
        line.style = styles[i];
    }
    Refresh();
}

bool CTrendWave::SetAutoRefresh(bool on) {
    const bool previous = std::exchange(m_bAutoRefresh, on);
    Refresh();
    return previous;
}

void CTrendWave::SetTextFont(int width, int height) {
    CreateLabelFont(width, height);
    m_nCharWidth = width;
    m_nCharHeight = height;
}

void CTrendWave::SetTimeFormat(int mode, const char16_t* format) {
    m_nXMode = mode;
    if (format != nullptr)
        m_strTimeFormat = Limited(format, kTimeFormatLimit);
}

}  // namespace tessaro
