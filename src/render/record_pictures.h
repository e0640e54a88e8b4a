#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QImage>

#include "render/trend_picture.h"
#include "report/list_table.h"
#include "report/record_list.h"
#include "report/record_summary.h"

namespace tessaro {

class MeterParam;
struct Campaign;
struct RecordData;

// A recording's trend and report as files: what the Record view saves and prints and what
// tessaro-cli plot and report write, built from the same rows, statistics and scales.

enum class PictureFormat { None, Png, Svg, Pdf };
// By the file's extension, ignoring case; None for any other.
[[nodiscard]] PictureFormat PictureFormatOf(const std::filesystem::path& path);

// Resolution of the PNG and of the PDF's drawing.
inline constexpr int kPictureDpi = 300;

// The title lines of a recording's pictures: the test name (the curve's name when there is
// none), then "SN:<serial>", the first and last time of the rows and the browse text.
struct PictureTitles {
    QString title;
    QString subtitle;
};
[[nodiscard]] PictureTitles PictureTitlesOf(const MeterParam& param, std::int32_t deviceType,
                                            const RecordRows& rows, std::u16string_view filterText);

// The trend of the rows a fill shows, scaled as the Record view scales its chart: values from
// 0 to the rounded top above the readings and the high alarm, the alarm lines in the legend's
// colours and pens, and every row across (ticks as the X zoom spreads six over a width).
[[nodiscard]] TrendContent TrendContentOf(const RecordRows& rows, const PictureTitles& titles);

// The rows a browse shows and their trend, in one step.
struct RecordTrend {
    RecordRows rows;
    TrendContent content;
};
[[nodiscard]] RecordTrend RecordTrendOf(const RecordData& record,
                                        const std::optional<BrowseBounds>& bounds,
                                        std::u16string_view filterText);
// The same of a campaign as the Record view shows it: every recording's rows in time order,
// titled with `param` and `deviceType` (those of its first recording), the time between its
// recordings a gap in the trend (a point without value, so no line is drawn across it).
[[nodiscard]] RecordTrend CampaignTrendOf(const Campaign& campaign, const MeterParam& param,
                                          std::int32_t deviceType,
                                          const std::optional<BrowseBounds>& bounds,
                                          std::u16string_view filterText);
// The trend of the Record view's recording: the campaign's when one is shown, else `record`'s.
[[nodiscard]] RecordTrend ShownTrendOf(const RecordData& record, const Campaign* campaign,
                                       const std::optional<BrowseBounds>& bounds,
                                       std::u16string_view filterText);

// The picture as a PNG image at kPictureDpi, kTrendPictureSize across.
[[nodiscard]] QImage TrendPrintImage(const TrendPicture& picture);
// The picture as SVG, kTrendPictureSize in layout pixels; empty in a build without SVG.
[[nodiscard]] QByteArray TrendSvg(const TrendPicture& picture);
// Why an SVG cannot be written by a build without SVG.
inline constexpr const char* kNoSvgMessage =
    "SVG pictures are not available in this build (it has no Qt SVG module): save as PNG or PDF";
// The picture alone on an A4 landscape page.
[[nodiscard]] bool WriteTrendPdf(const TrendPicture& picture, const std::filesystem::path& path,
                                 std::string* error);

// Writes the picture in `format` to `path` (through a temporary file, so a failure leaves an
// existing file as it was). False with a reason in `error` on failure.
[[nodiscard]] bool WriteTrendPicture(const TrendPicture& picture, const std::filesystem::path& path,
                                     PictureFormat format, std::string* error);

}  // namespace tessaro
