#include "render/trend_picture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include "chart/trend_geometry.h"
#include "chart/trend_labels.h"
#include "render/pixel_font.h"

namespace tessaro {

namespace {

constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr ColorRef kWhite = Rgb(255, 255, 255);
// The chart's own colours, for the screen look.
constexpr ColorRef kChartBackground = Rgb(192, 192, 192);
constexpr ColorRef kChartGrid = Rgb(192, 192, 192);
constexpr ColorRef kTitleBackground = Rgb(220, 220, 220);
// Paper takes a lighter grid than a black plot.
constexpr ColorRef kPrintGrid = Rgb(200, 200, 200);

Qt::PenStyle QtPenStyle(int style) {
    switch (style) {
        case kPenDash:
            return Qt::DashLine;
        case kPenDot:
            return Qt::DotLine;
        case kPenDashDot:
            return Qt::DashDotLine;
        case kPenDashDotDot:
            return Qt::DashDotDotLine;
        case kPenNull:
            return Qt::NoPen;
        default:
            return Qt::SolidLine;
    }
}

QRect ToQRect(const GdiRect& r) {
    return {r.left, r.top, r.Width(), r.Height()};
}

// A horizontal or vertical line on the middle of its pixels: an odd-width pen drawn on the
// pixel edge would smear over two rows once antialiased.
// Straight lines need no antialiasing, which would cost more than the rest of the picture for
// the dotted grid.
void StraightLine(QPainter& p, int x0, int y0, int x1, int y1) {
    const bool smooth = p.testRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::Antialiasing, false);
    const double half = p.pen().width() % 2 == 1 ? 0.5 : 0.0;
    p.drawLine(QPointF(x0 + (x0 == x1 ? half : 0.0), y0 + (y0 == y1 ? half : 0.0)),
               QPointF(x1 + (x0 == x1 ? half : 0.0), y1 + (y0 == y1 ? half : 0.0)));
    p.setRenderHint(QPainter::Antialiasing, smooth);
}

int Ceil(double v) {
    return static_cast<int>(std::ceil(v));
}

// The polyline of a curve with one column's points folded into their first, lowest, highest
// and last value: tens of thousands of points on a few thousand columns keep every peak at a
// fraction of the lines.
class ColumnFolder {
public:
    explicit ColumnFolder(QPolygon& out) : out_(out) {}
    void Add(int x, int y) {
        if (x != x_) {
            Flush();
            x_ = x;
            first_ = low_ = high_ = last_ = y;
            return;
        }
        low_ = std::min(low_, y);
        high_ = std::max(high_, y);
        last_ = y;
    }
    void Flush() {
        if (x_ == INT_MIN)
            return;
        out_ << QPoint(x_, first_);
        int at = first_;
        if (low_ != high_) {
            // Down to the highest row (the lowest value) first when the column starts nearer it.
            const bool upFirst = std::abs(first_ - low_) <= std::abs(first_ - high_);
            const int a = upFirst ? low_ : high_;
            const int b = upFirst ? high_ : low_;
            if (a != at)
                out_ << QPoint(x_, a);
            out_ << QPoint(x_, b);
            at = b;
        }
        if (last_ != at)
            out_ << QPoint(x_, last_);
        x_ = INT_MIN;
    }

private:
    QPolygon& out_;
    int x_ = INT_MIN;
    int first_ = 0;
    int low_ = 0;
    int high_ = 0;
    int last_ = 0;
};

// Shaded marks lie under the grid and the curve, from halfway to the point before each to
// halfway to the point after, as the chart shades them.
void ShadeMarks(QPainter& p, const TrendContent& c, const GdiRect& plot) {
    const int n = static_cast<int>(std::min(c.times.size(), c.values.size()));
    const float s = PixelScale(plot.Width(), c.viewWidth);
    for (const TrendMark& m : c.marks) {
        if (m.look != TrendMark::Look::Shade || m.last < m.first || m.last < 0 || m.first >= n)
            continue;
        const MarkColumns span =
            ColumnsOfMark(m, n, [&](int i) { return plot.left + PointOffset(i, c.viewStart, s); });
        const int left = std::max(span.left, plot.left);
        const int right = std::min(span.right, plot.right);
        if (right > left)
            p.fillRect(QRect(left, plot.top, right - left, plot.Height()), ToQColor(m.color));
    }
}

}  // namespace

TrendPicture::TrendPicture(TrendContent content, TrendLook look)
    : content_(std::move(content)), look_(look) {}

QImage TrendPicture::ToImage(QSize size, double scale) const {
    QImage image(std::max(1, static_cast<int>(std::lround(size.width() * scale))),
                 std::max(1, static_cast<int>(std::lround(size.height() * scale))),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Paint(painter, image.rect(), scale);
    painter.end();
    return image;
}

void TrendPicture::Paint(QPainter& p, const QRect& target, double scale) const {
    const TrendContent& c = content_;
    const bool print = look_ == TrendLook::Print;
    const auto px = [scale](double layout) {
        return std::max(1, static_cast<int>(std::lround(layout * scale)));
    };
    const QColor black = ToQColor(kBlack);

    p.save();
    p.setClipRect(target);
    p.setRenderHint(QPainter::Antialiasing, print);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(target, ToQColor(print ? kWhite : kChartBackground));

    const QFont label = PixelFont((print ? 11.0 : 12.0) * scale);
    const QFontMetricsF lm(label);
    const int cw = std::max(1, Ceil(lm.horizontalAdvance(QLatin1Char('0'))));
    const int lineH = Ceil(lm.height());
    const int left = target.left() + px(8);
    const int right = target.left() + target.width() - px(8);

    int top = target.top() + px(8);
    if (print) {
        const QFont titleFont = PixelFont(16 * scale, true);
        const int titleH = Ceil(QFontMetricsF(titleFont).height());
        p.setPen(black);
        p.setFont(titleFont);
        p.drawText(QRect(left, top, right - left, titleH), Qt::AlignLeft | Qt::AlignVCenter,
                   c.title);
        top += titleH + px(2);
        p.setFont(label);
        p.drawText(QRect(left, top, right - left, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                   c.subtitle);
        top += lineH + px(6);

        // Legend: a stretch of each line in its colour and pen, then its text.
        int x = left;
        const int sample = px(28);
        const int y = top + lineH / 2;
        const auto entry = [&](const QString& text, ColorRef color, int style, double width) {
            p.setPen(QPen(ToQColor(color), px(width), QtPenStyle(style), Qt::FlatCap));
            StraightLine(p, x, y, x + sample, y);
            x += sample + px(4);
            p.setPen(black);
            const int w = Ceil(lm.horizontalAdvance(text));
            p.drawText(QRect(x, top, w + px(2), lineH), Qt::AlignLeft | Qt::AlignVCenter, text);
            x += w + px(16);
        };
        entry(c.curveName, c.curveColor, kPenSolid, 1.5);
        for (const TrendLimit& limit : c.limits)
            entry(limit.text, limit.color, limit.penStyle, 1.0);
        top += lineH + px(8);
    } else {
        top += lineH / 2;
    }

    // Value labels and the curve's title decide the left margin; half an X label the right.
    const std::vector<float> yTicks = TickValues(c.yMin, c.yMax, c.yTickStep);
    std::vector<QString> yTexts;
    double yTextWidth = 0;
    for (const float v : yTicks) {
        yTexts.push_back(FormatAxisValue(v, -1));
        yTextWidth = std::max(yTextWidth, lm.horizontalAdvance(yTexts.back()));
    }
    const QString caption = QStringLiteral("%1(%2)").arg(c.curveName, c.unit);
    GdiRect plot;
    plot.left = target.left() + px(4) + lineH + px(6) + Ceil(yTextWidth) + px(6);
    plot.right = right - 5 * cw;
    plot.top = top;
    plot.bottom = target.top() + target.height() - px(6) - 2 * lineH - px(4);
    if (plot.Width() < 8 || plot.Height() < 8) {
        p.restore();
        return;
    }
    p.fillRect(ToQRect(plot), ToQColor(print ? kWhite : kBlack));
    ShadeMarks(p, c, plot);

    const QPen gridPen(ToQColor(print ? kPrintGrid : kChartGrid), std::max(1, px(0.5)), Qt::DotLine,
                       Qt::FlatCap);
    p.setFont(label);

    // Value axis.
    const float q = ValueScale(plot, c.yMin, c.yMax);
    int previousY = INT_MIN;
    for (std::size_t k = 0; k < yTicks.size(); ++k) {
        const float v = yTicks[k];
        const int y = ValueToY(v, plot, c.yMin, q);
        if (y > plot.top && y < plot.bottom - 1 && y != previousY && v != c.yMax) {
            p.setPen(gridPen);
            StraightLine(p, plot.left, y, plot.right - 1, y);
            previousY = y;
        }
        p.setPen(black);
        const int w = Ceil(yTextWidth) + px(2);
        p.drawText(QRect(plot.left - px(6) - w, y - lineH / 2, w, lineH),
                   Qt::AlignRight | Qt::AlignVCenter, yTexts[k]);
    }

    // Time axis: the chart's ticks, two-line labels (time above date) and crowding rule.
    const int n = static_cast<int>(std::min(c.times.size(), c.values.size()));
    const float s = PixelScale(plot.Width(), c.viewWidth);
    const float viewEnd = static_cast<float>(c.viewStart) + static_cast<float>(c.viewWidth);
    const int labelTop = plot.bottom + px(4);
    const int labelBottom = labelTop + 2 * lineH;
    std::vector<QString> xTexts;
    std::vector<GdiRect> boxes;
    int previousX = INT_MIN;
    for (const float v : TickValues(static_cast<float>(c.viewStart), viewEnd, c.xTickStep)) {
        const int x = TickPixelX(v, c.viewStart, s, plot.left);
        if (x > plot.left && x < plot.right && x != previousX && v != viewEnd) {
            p.setPen(gridPen);
            StraightLine(p, x, plot.top, x, plot.bottom - 1);
            previousX = x;
        }
        const int i = TruncToInt(v);
        QString text;
        if (i >= 0 && i < n)
            text = FormatTimeStamp(c.times[static_cast<std::size_t>(i)], c.timeFormat);
        boxes.push_back(XLabelBox(x, text, true, cw, labelTop, labelBottom));
        xTexts.push_back(std::move(text));
    }
    const std::vector<bool> shown = XLabelsShown(xTexts, boxes);
    p.setPen(black);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        if (!shown[k])
            continue;
        // Wide enough for proportional digits; centred on the tick all the same.
        const QRect box = ToQRect(boxes[k]).adjusted(-2 * cw, 0, 2 * cw, 0);
        if (xTexts[k].contains(u' ')) {
            const LabelLines lines = SplitLabel(xTexts[k]);
            p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, lines.upper);
            p.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, lines.lower);
        } else {
            p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, xTexts[k]);
        }
    }

    // The curve's name and unit, running upward beside the value labels.
    {
        p.save();
        p.translate(target.left() + px(4), (plot.top + plot.bottom) / 2);
        p.rotate(-90);
        const int w = Ceil(lm.horizontalAdvance(caption)) + px(4);
        const QRect box(-w / 2, 0, w, lineH);
        if (!print)
            p.fillRect(box, ToQColor(kTitleBackground));
        p.setPen(print ? black : ToQColor(c.curveColor));
        p.drawText(box, Qt::AlignCenter, caption);
        p.restore();
    }

    p.setClipRect(ToQRect(plot).intersected(target));
    for (const TrendLimit& limit : c.limits) {
        if (!(limit.value >= c.yMin && limit.value <= c.yMax))
            continue;
        const int y = ValueToY(limit.value, plot, c.yMin, q);
        p.setPen(QPen(ToQColor(limit.color), px(1), QtPenStyle(limit.penStyle), Qt::FlatCap));
        StraightLine(p, plot.left, y, plot.right - 1, y);
    }

    const PointRun run = IndexRun(n, c.viewStart, c.viewWidth);
    auto columnOf = [&](int i) { return plot.left + PointOffset(i, c.viewStart, s); };
    if (run.count > 0) {
        // Each stretch between points without a value is a polyline of its own.
        std::vector<QLine> segments;
        std::vector<QPoint> dots;
        QPolygon line;
        line.reserve(std::min(run.count, 4 * plot.Width() + 4));
        auto endStretch = [&](ColumnFolder& folder) {
            folder.Flush();
            if (line.size() == 1)
                dots.push_back(line.front());
            // Segment by segment with round ends: one polyline of thousands of points is
            // filled as a single self-crossing outline, many times slower.
            for (qsizetype i = 1; i < line.size(); ++i)
                segments.emplace_back(line[i - 1], line[i]);
            line.clear();
        };
        ColumnFolder folder(line);
        for (int j = run.first; j < run.first + run.count; ++j) {
            const float v = c.values[static_cast<std::size_t>(j)];
            if (std::isnan(v)) {
                endStretch(folder);
                continue;
            }
            folder.Add(columnOf(j), ValueToY(v, plot, c.yMin, q));
        }
        endStretch(folder);
        QPen pen(ToQColor(c.curveColor), px(print ? 1.5 : 2.0), Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
        p.setPen(pen);
        p.drawLines(segments.data(), static_cast<int>(segments.size()));
        for (const QPoint& dot : dots)
            p.drawPoint(dot);
    }

    // Marks' texts and flags over the curve: a flag is a line down the plot, a pennant at its top
    // with the flag's text beside it, and a bar along the top as far as the mark reaches.
    for (const TrendMark& m : c.marks) {
        if (m.last < m.first || m.last < 0 || m.first >= n)
            continue;
        const MarkColumns span = ColumnsOfMark(m, n, columnOf);
        if (m.look == TrendMark::Look::Shade) {
            // A shaded stretch's text stands inside it, at the top, over the curve.
            if (!m.text.isEmpty()) {
                const int w = Ceil(lm.horizontalAdvance(m.text)) + px(4);
                const QRect box(std::max(span.left, plot.left) + px(2), plot.top + px(2), w, lineH);
                p.fillRect(box, ToQColor(m.color));
                p.setPen(print ? black : ToQColor(kWhite));
                p.drawText(box, Qt::AlignCenter, m.text);
            }
            continue;
        }
        const int x = columnOf(std::max(m.first, 0));
        const QColor color = ToQColor(m.color);
        p.setPen(QPen(color, px(1), Qt::SolidLine, Qt::FlatCap));
        StraightLine(p, x, plot.top, x, plot.bottom - 1);
        if (m.last > m.first)
            p.fillRect(QRect(span.left, plot.top, span.right - span.left, px(2)), color);
        const int h = px(8);
        const QPolygon pennant(
            {QPoint(x, plot.top), QPoint(x + h, plot.top + h / 2), QPoint(x, plot.top + h)});
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPolygon(pennant);
        p.setBrush(Qt::NoBrush);
        if (!m.text.isEmpty()) {
            const int w = Ceil(lm.horizontalAdvance(m.text)) + px(4);
            const QRect box(x + h + px(1), plot.top, w, lineH);
            p.fillRect(box, ToQColor(print ? kWhite : kBlack));
            p.setPen(print ? black : ToQColor(kWhite));
            p.drawText(box, Qt::AlignCenter, m.text);
        }
    }
    p.setClipRect(target);

    // The frame, drawn last so curve and grid end under it.
    const int fw = px(1);
    p.setPen(QPen(black, fw, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(plot.left - fw / 2.0, plot.top - fw / 2.0, plot.Width() + fw / 1.0,
                      plot.Height() + fw / 1.0));
    p.restore();
}

}  // namespace tessaro
