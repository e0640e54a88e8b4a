#include "chart/trend_labels.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <system_error>

#include "chart/trend_geometry.h"
#include "model/local_time.h"

namespace tessaro {

namespace {

// printf's "%.<precision>f" / "%.<precision>g" of a value as the "C" locale writes it, whatever
// locale the application runs under: the decimal point is always '.'. Texts are cut at 511
// characters, the size of a 512-byte formatting buffer.
constexpr int kFormatBufferChars = 511;
// From this precision on every double is written exactly, so a higher one pads only zeros
// (fixed) or nothing (general) and the first kFormatBufferChars characters stay the same.
constexpr int kExactPrecision = 1100;

QString FormatNumber(double value, std::chars_format style, int precision) {
    if (precision < 0)
        precision = 6;  // as printf takes a negative precision
    precision = std::min(precision, kExactPrecision);
    // Fixed notation of the largest double with kExactPrecision decimals fits with room.
    std::array<char, 1536> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, style, precision);
    if (error != std::errc())
        return {};
    const auto length = std::min<std::ptrdiff_t>(end - buffer.data(), kFormatBufferChars);
    return QString::fromLatin1(buffer.data(), static_cast<qsizetype>(length));
}

QString CutToLimit(QString text) {
    if (text.size() > kTrendTextLimit)
        text.truncate(kTrendTextLimit);
    return text;
}

}  // namespace

int TrimZeros(QString& text) {
    if (text.contains(u'.')) {
        qsizetype n = text.size();
        while (n > 0 && text[n - 1] == u'0')
            --n;
        if (n > 0 && text[n - 1] == u'.')
            --n;
        text.truncate(n);
    }
    return static_cast<int>(text.size());
}

QString FormatAxisValue(float value, int decimals) {
    QString text = decimals < 1 ? FormatNumber(value, std::chars_format::general, 6)
                                : FormatNumber(value, std::chars_format::fixed, decimals);
    TrimZeros(text);
    return CutToLimit(text);
}

QString FormatXTickValue(float value, int decimals) {
    QString text = FormatNumber(value, std::chars_format::fixed, std::max(decimals, 0));
    TrimZeros(text);
    return CutToLimit(text);
}

QString FormatReadoutValue(double value, int decimals, const QString& unit) {
    return CutToLimit(FormatNumber(value, std::chars_format::fixed, std::max(decimals, 0)) + u' ' +
                      unit);
}

QString FormatTimeStamp(std::int64_t seconds, const QString& format) {
    const auto t = static_cast<std::time_t>(seconds);
    if (static_cast<std::int64_t>(t) != seconds)
        return {};  // a 32-bit time_t cannot hold it; an empty text beats a wrapped date
    std::tm local{};
    if (!LocalTime(t, local))
        return {};
    const QByteArray pattern = format.toUtf8();
    std::array<char, 256> buffer{};
    const std::size_t n = std::strftime(buffer.data(), buffer.size(), pattern.constData(), &local);
    if (n == 0)
        return {};
    QString text = QString::fromUtf8(buffer.data(), static_cast<qsizetype>(n));
    if (text.size() > kTrendTextLimit)
        return {};
    return text;
}

std::vector<float> TickValues(float lo, float hi, float step) {
    std::vector<float> ticks;
    if (!(step > 0.0f) || !std::isfinite(step) || !std::isfinite(lo) || !std::isfinite(hi)) {
        return ticks;
    }
    float v = std::ceil(lo / step) * step;
    while (v <= hi && ticks.size() < static_cast<std::size_t>(kTrendMaxTicks)) {
        ticks.push_back(v);
        const float next = v + step;
        if (!(next > v))
            break;  // the step is below the value's precision
        v = next;
    }
    return ticks;
}

GdiRect XLabelBox(int x, const QString& text, bool twoLines, int charWidth, int top, int bottom) {
    qsizetype chars = text.size();
    const qsizetype space = text.lastIndexOf(u' ');
    if (twoLines && space >= 0)
        chars = std::max(space, text.size() - space - 1);
    const int w = static_cast<int>(chars) * charWidth;
    const int left = x - w / 2;
    return {left, top, left + w, bottom};
}

LabelLines SplitLabel(const QString& text) {
    const qsizetype space = text.lastIndexOf(u' ');
    if (space < 0)
        return {text, {}};
    return {text.mid(space + 1), text.left(space)};
}

std::vector<bool> XLabelsShown(std::span<const QString> texts, std::span<const GdiRect> boxes) {
    const std::size_t n = std::min(texts.size(), boxes.size());
    bool crowded = false;
    for (std::size_t k = 1; k < n; ++k) {
        if (boxes[k].left <= boxes[k - 1].right)
            crowded = true;
    }
    std::vector<bool> shown(n, false);
    const QString* lastDrawn = nullptr;
    for (std::size_t k = 0; k < n; ++k) {
        const bool allowed = !crowded || n == 1 || k == 0 || k == n - 1;
        if (!allowed)
            continue;
        if (lastDrawn != nullptr && *lastDrawn == texts[k])
            continue;
        shown[k] = true;
        lastDrawn = &texts[k];
    }
    return shown;
}

ReadoutBoxes LayoutReadoutBoxes(int plotRight, int plotTop, int frameWidth, int charWidth,
                                int charHeight, int captionExtent, int xValueChars,
                                std::span<const ReadoutCurveWidths> curves) {
    // Widths are summed in 64 bits: the character counts and the font width come from the
    // owner, and their products can pass the int range.
    const auto valueWidth = [charWidth](int chars) {
        return std::int64_t{charWidth} * std::clamp(chars, 1, kTrendReadoutMaxChars) + 4;
    };
    struct Span {
        std::int64_t left;
        std::int64_t right;
    };
    std::vector<Span> spans;
    spans.reserve(2 + 2 * curves.size());
    std::int64_t x = plotRight;
    auto place = [&](std::int64_t width) {
        spans.push_back({x, x + width});
        x += width + 1;
    };
    place(std::int64_t{captionExtent} + 4);
    place(valueWidth(xValueChars));
    for (const ReadoutCurveWidths& c : curves) {
        place(std::int64_t{c.nameExtent} + 4);
        place(valueWidth(c.valueChars));
    }
    // Shift the row so it ends at the plot's right edge.
    const std::int64_t shift = spans.back().right - plotRight;
    const int bottom = plotTop - frameWidth - 4;
    const int top = bottom - charHeight - 2;
    auto box = [&](const Span& s) {
        return GdiRect{TruncToInt(static_cast<double>(s.left - shift)), top,
                       TruncToInt(static_cast<double>(s.right - shift)), bottom};
    };
    ReadoutBoxes boxes;
    boxes.caption = box(spans[0]);
    boxes.value = box(spans[1]);
    for (std::size_t k = 0; k < curves.size(); ++k) {
        boxes.names.push_back(box(spans[2 + 2 * k]));
        boxes.values.push_back(box(spans[3 + 2 * k]));
    }
    return boxes;
}

}  // namespace tessaro
