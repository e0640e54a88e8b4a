/*
 * Turns a recording or a campaign into a trend ready to draw, and writes a drawn trend as PNG, SVG
 * or PDF. Rows are filled first, then give the titles and the content with its axis ranges; a
 * campaign's content afterwards gets break points and has its X axis planned again. The writing
 * half chooses an encoder by format. Finished bytes go out through an atomic write, and the reason
 * for a failure comes back through an error string that may be null.
 */
#include "render/record_pictures.h"

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include <QBuffer>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include "model/atomic_file.h"
#include "model/meter_param.h"
#include "model/meter_texts.h"
#include "model/record_data.h"
#include "render/pdf_file.h"
#include "render/qt_text.h"
#include "render/trend_legend.h"
#include "render/trend_scale.h"
#include "report/record_statistics.h"
#include "report/survey_campaign.h"

namespace tessaro {

namespace {

// A view of the array's own memory, not a copy: it holds only while `data` lives unchanged.
std::span<const std::uint8_t> Bytes(const QByteArray& data) {
    return {reinterpret_cast<const std::uint8_t*>(data.constData()),
            static_cast<std::size_t>(data.size())};
}

// The reason is collected in a local string first, so `error` may be null and is left as it was on
// success.
bool WriteBytes(const std::filesystem::path& path, const QByteArray& data, std::string* error) {
    std::string why;
    if (WriteFileAtomically(path, Bytes(data), &why))
        return true;
    if (error != nullptr)
        *error = why;
    return false;
}

}  // namespace

// The extension is compared with its dot and in lower case: "a.PNG" gives Png, while "a.svg.bak"
// and a name without extension give None.
PictureFormat PictureFormatOf(const std::filesystem::path& path) {
    QString extension = QString::fromStdU16String(path.extension().u16string()).toLower();
    if (extension == QLatin1String(".png"))
        return PictureFormat::Png;
    if (extension == QLatin1String(".svg"))
        return PictureFormat::Svg;
    if (extension == QLatin1String(".pdf"))
        return PictureFormat::Pdf;
    return PictureFormat::None;
}

PictureTitles PictureTitlesOf(const MeterParam& param, std::int32_t deviceType,
                              const RecordRows& rows, std::u16string_view filterText) {
    MeterParamText text{};
    ParamToText(&param, &text, deviceType);
    PictureTitles titles;
    // Trimmed before the test, so a name made only of blanks also falls back to the curve's name.
    titles.title = ToQString(text.testName.View()).trimmed();
    if (titles.title.isEmpty())
        titles.title = ToQString(LegendRows(LegendSetOf(deviceType))[0].text);

    // The period as the statistics write their times.
    QString first;
    QString last;
    // The two times are found by the label texts of the statistics rows. If those labels change
    // there, the period drops out of the subtitle without any error.
    for (const SummaryRow& row : SummaryRows(ComputeStatistics(rows))) {
        if (row.label == u"First Time")
            first = ToQString(row.value);
        else if (row.label == u"Last Time")
            last = ToQString(row.value);
    }
    QStringList parts;
    parts << QStringLiteral("SN:%1").arg(ToQString(text.serialNumber.View()).trimmed());
    // Equal first and last times, as with a single row, are written once instead of as a range.
    if (!first.isEmpty())
        parts << (first == last ? first : QStringLiteral("%1 \u2013 %2").arg(first, last));
    parts << QStringLiteral("Browse:%1").arg(ToQString(filterText));
    parts << QStringLiteral("Records:%1").arg(rows.RowsShown());
    titles.subtitle = parts.join(QStringLiteral("    "));
    return titles;
}

TrendContent TrendContentOf(const RecordRows& rows, const PictureTitles& titles) {
    // The legend's order matters here: entry 0 describes the curve, 1 the low alarm line and 2 the
    // high one.
    const auto& legend = LegendRows(LegendSetOf(rows.deviceType));
    TrendContent c;
    c.title = titles.title;
    c.subtitle = titles.subtitle;
    c.curveName = ToQString(legend[0].text);
    c.unit = ToQString(ValueUnit(rows.deviceType, rows.footCandles));
    c.curveColor = legend[0].color;
    c.times = rows.times;
    c.values.reserve(rows.values.size());
    // Starting from 0 gives an empty fill, or one with only negative values, a maximum of 0; the
    // axis top then comes from TrendTop's lower limit or the high alarm.
    double maximum = 0;
    for (const double v : rows.values) {
        c.values.push_back(static_cast<float>(v));
        maximum = std::max(maximum, v);
    }
    c.limits = {
        {ToQString(legend[1].text), static_cast<float>(rows.alarmLow), legend[1].color,
         legend[1].penStyle},
        {ToQString(legend[2].text), static_cast<float>(rows.alarmHigh), legend[2].color,
         legend[2].penStyle},
    };

    // Every row across: the X axis a fill starts with, widened to the last point, with the
    // ticks the X zoom spreads over that width.
    const XAxisPlan x = PlanXAxis(rows.RowsShown());
    // Only `last` is taken from the fill's plan, since its own view width can be shorter than the
    // recording. For 601 rows `last` is 600 and that width 500; a factor of 1.0 gives width 600
    // and tick step 100 instead. Three rows still get a width of 6 with a tick step of 1.
    const XZoomPlan wide = PlanZoomX(static_cast<float>(x.last), 1.0);
    c.viewStart = 0;
    c.viewWidth = wide.viewWidth;
    c.xTickStep = static_cast<float>(wide.tickStep);

    c.yMin = 0;
    c.yMax = TrendTop(rows.deviceType, maximum, rows.alarmHigh);
    // A range this thin would leave the axis without usable height or tick step, so it is opened
    // to one unit.
    if (c.yMax - c.yMin < 0.005f)
        c.yMax = c.yMin + 1;
    // About the divisions of the chart shown alone, on round values.
    c.yTickStep = RoundTickStep(c.yMin, c.yMax, 10);
    return c;
}

RecordTrend RecordTrendOf(const RecordData& record, const std::optional<BrowseBounds>& bounds,
                          std::u16string_view filterText) {
    RecordTrend trend;
    trend.rows = FillRecords(record, bounds);
    // The rows must be filled before this call, because the titles and the content are both
    // computed from them.
    trend.content = TrendContentOf(
        trend.rows,
        PictureTitlesOf(record.header.Param(), record.deviceType, trend.rows, filterText));
    return trend;
}

RecordTrend CampaignTrendOf(const Campaign& campaign, const MeterParam& param,
                            std::int32_t deviceType, const std::optional<BrowseBounds>& bounds,
                            std::u16string_view filterText) {
    CampaignRows filled = FillCampaignRows(campaign, bounds);
    RecordTrend trend;
    trend.rows = std::move(filled.rows);
    trend.content =
        TrendContentOf(trend.rows, PictureTitlesOf(param, deviceType, trend.rows, filterText));
    // A point without value before each stretch after the first breaks the curve there; it
    // takes the time of the sample it stands before. From the back, so the indexes hold.
    std::vector<int> breaks = std::move(filled.breaks);
    // Sorted upwards and then walked backwards, so an insertion moves only points whose breaks are
    // done. With breaks 2 and 4 in six values, the one at 4 goes in first, and the empty points
    // end up at 2 and 5.
    std::sort(breaks.begin(), breaks.end());
    // Only the content gets the extra points. `trend.rows` keeps its length, so behind a break an
    // index into the content no longer matches one into the rows.
    TrendContent& c = trend.content;
    for (auto it = breaks.rbegin(); it != breaks.rend(); ++it) {
        const auto at = static_cast<std::size_t>(*it);
        // A break at the start has no curve before it and one at or past the end has no sample
        // after it, so neither separates anything; the test also keeps the index below within
        // range.
        if (*it <= 0 || at >= c.values.size())
            continue;
        c.values.insert(c.values.begin() + static_cast<std::ptrdiff_t>(at),
                        std::numeric_limits<float>::quiet_NaN());
        c.times.insert(c.times.begin() + static_cast<std::ptrdiff_t>(at), c.times[at]);
    }
    if (!breaks.empty()) {
        // The added points lengthen the axis, so the width is planned again or the last points
        // would lie outside the view: 601 rows with two breaks make 603 points and a width of 602.
        const XAxisPlan x = PlanXAxis(static_cast<int>(c.values.size()));
        const XZoomPlan wide = PlanZoomX(static_cast<float>(x.last), 1.0);
        c.viewWidth = wide.viewWidth;
        c.xTickStep = static_cast<float>(wide.tickStep);
    }
    return trend;
}

// With a campaign, `record` still supplies the parameters and device type for the titles, while
// the rows come from the campaign alone.
RecordTrend ShownTrendOf(const RecordData& record, const Campaign* campaign,
                         const std::optional<BrowseBounds>& bounds,
                         std::u16string_view filterText) {
    if (campaign == nullptr)
        return RecordTrendOf(record, bounds, filterText);
    return CampaignTrendOf(*campaign, record.header.Param(), record.deviceType, bounds, filterText);
}

QImage TrendPrintImage(const TrendPicture& picture) {
    // Layout pixels are 96 to the inch, so the scale is 300 / 96 = 3.125. The dots per metre, 300
    // / 0.0254 rounded to 11811, let the image print at its layout size.
    QImage image = picture.ToImage(kTrendPictureSize, kPictureDpi / 96.0);
    const int dotsPerMeter = static_cast<int>(kPictureDpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

bool WriteTrendPdf(const TrendPicture& picture, const std::filesystem::path& path,
                   std::string* error) {
    // The picture over the whole printable area of one landscape page.
    const PdfPages page{.orientation = QPageLayout::Landscape, .marginMm = 10};
    return WritePdf(
        path, picture.Content().title, page,
        [&](QPainter& painter, QPagedPaintDevice& device) {
            // Only the size of this rectangle is used. The painter's origin already lies at the
            // corner of the printable area, so keeping the rectangle's own offset would add the
            // margin twice.
            const QRect area = device.pageLayout().paintRectPixels(kPictureDpi);
            picture.Paint(painter, QRect(QPoint(0, 0), area.size()), kPictureDpi / 96.0);
        },
        error);
}

bool WriteTrendPicture(const TrendPicture& picture, const std::filesystem::path& path,
                       PictureFormat format, std::string* error) {
    switch (format) {
        case PictureFormat::Png: {
            QByteArray data;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "png");
            // A picture of large plain areas: the fastest deflate level costs a fifth of the
            // default's time for a file a little larger.
            writer.setQuality(80);  // deflate level 1
            // Encoded into memory first, so a failed encoding returns before the target file is
            // touched.
            if (!writer.write(TrendPrintImage(picture))) {
                if (error != nullptr)
                    *error = "the PNG could not be encoded";
                return false;
            }
            return WriteBytes(path, data, error);
        }
        case PictureFormat::Svg: {
            const QByteArray svg = TrendSvg(picture);
            // An empty result is how TrendSvg reports that it has no SVG support, so it must not
            // be written as a file.
            if (svg.isEmpty()) {
                if (error != nullptr)
                    *error = kNoSvgMessage;
                return false;
            }
            return WriteBytes(path, svg, error);
        }
        case PictureFormat::Pdf:
            return WriteTrendPdf(picture, path, error);
        // None leaves the switch and ends at the message below.
        case PictureFormat::None:
            break;
    }
    if (error != nullptr)
        *error = "not a picture type (PNG, SVG or PDF)";
    return false;
}

}  // namespace tessaro
