/*
 * Turns a recording's stored values into the short texts of the Archive view; a time, level or
 * calibration value that is absent or cannot be converted gives an empty text.
 */
#include "archive_view/archive_texts.h"

#include <cmath>
#include <ctime>

#include "archive/archive_types.h"
#include "model/device_time.h"
#include "model/local_time.h"
#include "render/qt_text.h"
#include "report/record_summary.h"

namespace tessaro {

namespace {

QString IsoText(const CivilTime& c) {
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(c.year, 4, 10, QLatin1Char('0'))
        .arg(c.month, 2, 10, QLatin1Char('0'))
        .arg(c.day, 2, 10, QLatin1Char('0'))
        .arg(c.hour, 2, 10, QLatin1Char('0'))
        .arg(c.minute, 2, 10, QLatin1Char('0'))
        .arg(c.second, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString ArchiveStartText(std::uint32_t deviceTime) {
    return IsoText(SplitDeviceTime(deviceTime));
}

QString ArchiveAddedText(std::int64_t utc) {
    std::tm local{};
    if (!LocalTime(static_cast<std::time_t>(utc), local))
        return {};
    return IsoText(CivilOf(local));
}

QString ArchiveDurationText(const archive::RecordingInfo& info) {
    return ToQString(DurationText(info.sampleCount * std::int64_t{info.intervalSeconds}));
}

QString ArchiveLevelText(const archive::RecordingInfo& info) {
    if (!info.level || !std::isfinite(*info.level))
        return {};
    const QString value = QString::number(*info.level, 'f', 1);
    const QString unit = QString::fromStdString(info.unit);
    // Without a weighting the level is written as a mean: 412 with unit "Lux" gives "Mean 412.0
    // Lux", while weighting "A", 62.14 and "dB" give "LAeq 62.1 dB".
    if (info.weighting.empty())
        return QStringLiteral("Mean %1 %2").arg(value, unit);
    return QStringLiteral("L%1eq %2 %3").arg(QString::fromStdString(info.weighting), value, unit);
}

QString ArchiveCellText(const std::string& bytes) {
    // Decoded before control characters are replaced: in UTF-8 the bytes 0x80 to 0x9F are parts of
    // longer characters (À is C3 80) and would look like controls if tested one by one.
    QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return text;
}

QString CalibrationText(std::optional<double> value) {
    if (!value || !std::isfinite(*value))
        return {};
    return QString::number(*value, 'f', 1);
}

}  // namespace tessaro
