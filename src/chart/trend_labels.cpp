#include "chart/trend_labels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace tessaro {

namespace {

QString Printf(const char* format, int decimals, double value) {
    std::array<char, 512> buffer{};
    std::snprintf(buffer.data(), buffer.size(), format, decimals, value);
    return QString::fromLatin1(buffer.data());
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
    QString text = decimals < 1 ? Printf("%.*g", 6, value) : Printf("%.*f", decimals, value);
    TrimZeros(text);
    return CutToLimit(text);
}

QString FormatXTickValue(float value, int decimals) {
    QString text = Printf("%.*f", std::max(decimals, 0), value);
    TrimZeros(text);
    return CutToLimit(text);
}

QString FormatReadoutValue(double value, int decimals, const QString& unit) {
    return CutToLimit(Printf("%.*f", std::max(decimals, 0), value) + u' ' + unit);
}

QString FormatTimeStamp(std::int64_t seconds, const QString& format) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr)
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
    ReadoutBoxes boxes;
    const int bottom = plotTop - frameWidth - 4;
    const int top = bottom - charHeight - 2;
    int x = plotRight;
    auto place = [&](int width) {
        const GdiRect box{x, top, x + width, bottom};
        x = box.right + 1;
        return box;
    };
    boxes.caption = place(captionExtent + 4);
    boxes.value = place(charWidth * std::max(1, xValueChars) + 4);
    for (const ReadoutCurveWidths& c : curves) {
        boxes.names.push_back(place(c.nameExtent + 4));
        boxes.values.push_back(place(charWidth * std::max(1, c.valueChars) + 4));
    }
    const int last = boxes.values.empty() ? boxes.value.right : boxes.values.back().right;
    const int shift = last - plotRight;
    auto move = [shift](GdiRect& r) {
        r.left -= shift;
        r.right -= shift;
    };
    move(boxes.caption);
    move(boxes.value);
    for (GdiRect& r : boxes.names)
        move(r);
    for (GdiRect& r : boxes.values)
        move(r);
    return boxes;
}

}  // namespace tessaro
