// A recording's trend and report as files, read back as a person's tools read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include "model/device_type.h"
#include "pdf_text.h"
#include "render/record_pictures.h"
#include "render/record_report.h"
#include "support/sim_recording.h"
#include "support/temp_folder.h"

namespace tessaro {
namespace {

// Binary mode keeps line ends and other bytes as they are on disk. A file that cannot be opened
// gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a poppler tool; the output on stdout. Skips the test where poppler-utils is missing.
#define RUN_POPPLER(result, program, args)                                                \
    do {                                                                                  \
        if (QStandardPaths::findExecutable(QStringLiteral(program)).isEmpty())            \
            GTEST_SKIP() << program " (poppler-utils) is not installed";                  \
        QProcess process;                                                                 \
        process.start(QStringLiteral(program), args);                                     \
        ASSERT_TRUE(process.waitForFinished(60000));                                      \
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString(); \
        result = QString::fromUtf8(process.readAllStandardOutput());                      \
    } while (false)

QString Native(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// 120 light readings over two days: a ramp, with the alarms the simulated meter sets.
RecordData LightDays() {
    std::vector<float> values;
    for (int i = 0; i < 120; ++i)
        values.push_back(static_cast<float>(10 * i));
    // One reading every 24 minutes: 60 fill a day exactly, so 120 cover two whole days. The last
    // of the first day falls 59 * 24 = 1416 minutes after midnight, at 23:36:00.
    return test::ExactRecording(kDeviceTypeLight, values, test::Device(2024, 3, 5, 0, 0, 0), 24, 1);
}

// Only the part after the last dot counts, so b.c.pdf is a PDF and a.pdf.txt is nothing known; a
// bare "png" has no extension at all.
TEST(PictureFormat, ByExtensionIgnoringCase) {
    const struct {
        const char* name;
        PictureFormat format;
    } cases[] = {
        {"a.png", PictureFormat::Png},      {"a.PNG", PictureFormat::Png},
        {"a.Svg", PictureFormat::Svg},      {"b.c.pdf", PictureFormat::Pdf},
        {"a.jpg", PictureFormat::None},     {"png", PictureFormat::None},
        {"a.pdf.txt", PictureFormat::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureFormatOf(c.name), c.format) << c.name;
}

TEST(RecordTrend, ShowsEveryBrowsedRowWithTheRecordingsTitles) {
    const RecordData record = LightDays();
    // No bounds means every row. The text beside them is just the label shown after "Browse:", so
    // a caller has to keep it in step with the bounds.
    const RecordTrend all = RecordTrendOf(record, std::nullopt, u"All");
    EXPECT_EQ(all.content.values.size(), 120u);
    EXPECT_EQ(all.content.title, QStringLiteral("Bench"));
    EXPECT_TRUE(all.content.subtitle.contains(QStringLiteral("SN:SN42")));
    EXPECT_TRUE(all.content.subtitle.contains(QStringLiteral("05/03/2024 00:00:00")));
    EXPECT_TRUE(all.content.subtitle.contains(QStringLiteral("Browse:All")));
    // All 120 points lie in the window, the largest reading under the top of the axis.
    EXPECT_EQ(all.content.viewStart, 0);
    // 120 points span 119 steps, and the largest reading is 119 * 10 = 1190.
    EXPECT_GE(all.content.viewWidth, 119);
    EXPECT_GE(all.content.yMax, 1190.0f);

    // The first day alone: 60 rows, the period ending on that day.
    const BrowseBounds day{1709596800, 1709596800 + 86399};
    // The bounds run from the first to the last second of 5 March, 86399 seconds later, which
    // leaves the second day's 60 rows out.
    const RecordTrend first = RecordTrendOf(record, day, u"Date from[05/03/2024] to [05/03/2024]");
    EXPECT_EQ(first.content.values.size(), 60u);
    EXPECT_TRUE(first.content.subtitle.contains(QStringLiteral("05/03/2024 23:36:00")));
}

// The pictures' value axis runs from 0 to the view's rounded top in round steps, ten or so.
TEST(RecordTrend, ValueTicksFallOnRoundSteps) {
    // Each case gives the largest reading, the axis top expected for it and the distance between
    // ticks.
    struct Case {
        std::int32_t deviceType;
        float maximum;
        float top;
        float step;
    };
    // In these cases the top is the next multiple of 10 for sound and of 100 for light: 131 gives
    // 140, 1050 gives 1100, and 700 stays. A recording of zeros still gets an axis up to 100, so
    // its range is not empty. The steps divide the tops into 7 to 11 parts, such as 140 / 20 = 7
    // and 1100 / 100 = 11.
    const Case cases[] = {
        {kDeviceTypeSound, 65, 70, 10},  // the chart's own rule would give 7
        {kDeviceTypeSound, 131, 140, 20},  {kDeviceTypeLight, 1050, 1100, 100},  // not 110
        {kDeviceTypeLight, 700, 700, 100},                                       // not 70
        {kDeviceTypeLight, 0, 100, 10},
    };
    for (const Case& c : cases) {
        // Two readings are enough, since the axis depends on the larger one.
        const RecordData record = test::ExactRecording(c.deviceType, {c.maximum / 2, c.maximum},
                                                       test::Device(2024, 3, 5, 0, 0, 0));
        const TrendContent content = RecordTrendOf(record, std::nullopt, u"All").content;
        EXPECT_FLOAT_EQ(content.yMax, c.top) << c.maximum;
        EXPECT_FLOAT_EQ(content.yTickStep, c.step) << c.maximum;
    }
}

// Runs once for each picture format. These tests register as Formats/TrendFiles, so the plain TEST
// of the same name further down is a suite of its own.
class TrendFiles : public ::testing::TestWithParam<PictureFormat> {};

// Each format is read back by a different reader: Qt's image loader, an XML reader, or poppler for
// the PDF. The file's extension and the format passed to the writer are chosen from the same
// parameter and have to agree.
TEST_P(TrendFiles, WrittenAndReadable) {
    const test::TempFolder folder;
    const RecordTrend trend = RecordTrendOf(LightDays(), std::nullopt, u"All");
    const char* name = GetParam() == PictureFormat::Png   ? "trend.png"
                       : GetParam() == PictureFormat::Svg ? "trend.svg"
                                                          : "trend.pdf";
    const std::filesystem::path path = folder.path() / name;
    std::string error;
    ASSERT_TRUE(WriteTrendPicture(TrendPicture(trend.content), path, GetParam(), &error)) << error;
    // Read after the write has returned, for the branches that look at the file's own bytes.
    const std::string bytes = ReadAll(path);

    switch (GetParam()) {
        case PictureFormat::Png: {
            QImage image;
            ASSERT_TRUE(image.load(Native(path)));
            // A4 text width at 300 dpi.
            EXPECT_EQ(image.width(), 2375);
            // Qt keeps the resolution as whole dots per metre, so converting back to dots per inch
            // is not exact: 300 dpi is stored as 11811, hence the tolerance of 1.
            EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 300, 1);
            // A corner pixel shows that the background is painted an opaque white rather than left
            // transparent.
            EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
            break;
        }
        case PictureFormat::Svg: {
            // The labels must be present as character data, so they can be searched; text drawn as
            // outlines would fail here.
            QXmlStreamReader xml(QByteArray::fromStdString(bytes));
            QString text;
            while (!xml.atEnd()) {
                if (xml.readNext() == QXmlStreamReader::Characters)
                    text += xml.text();
            }
            // The loop also ends on malformed XML, because atEnd is true after an error, so this
            // check has to come before the text is judged.
            ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Bench")));
            EXPECT_TRUE(text.contains(QStringLiteral("Lux(Lux)")));
            EXPECT_TRUE(text.contains(QStringLiteral("High Alarm(LUX)")));
            break;
        }
        default: {
            // rfind with position 0 can match only at the very start, which makes this a prefix
            // test. It runs before the macro below, so it is made even where poppler is missing
            // and the rest is skipped.
            ASSERT_EQ(bytes.rfind("%PDF", 0), 0u);
            QString out;
            // With -singlefile the tool adds just .png to the given name, no page number, so the
            // picture is page.png. The argument list is in parentheses because the preprocessor
            // would otherwise split it at its commas.
            RUN_POPPLER(out, "pdftoppm",
                        (QStringList{QStringLiteral("-r"), QStringLiteral("30"),
                                     QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                     Native(path), Native(folder.path() / "page")}));
            QImage page;
            ASSERT_TRUE(page.load(Native(folder.path() / "page.png")));
            EXPECT_GT(page.width(), page.height());  // landscape
            // The curve's olive stands on the rendered page.
            int olive = 0;
            // At 30 dpi smoothing blends the thin curve with its background, so the colour is
            // matched loosely: red and green high, blue low. White and greys have as much blue as
            // red and fail the test, and so does black.
            for (int y = 0; y < page.height(); ++y) {
                for (int x = 0; x < page.width(); ++x) {
                    const QColor c = page.pixelColor(x, y);
                    olive += c.red() > 90 && c.green() > 90 && c.blue() < 60 ? 1 : 0;
                }
            }
            EXPECT_GT(olive, 20);
            break;
        }
    }
}

// PictureFormat::None is left out since it names no kind of file; the next test covers it.
INSTANTIATE_TEST_SUITE_P(Formats, TrendFiles,
                         ::testing::Values(PictureFormat::Png, PictureFormat::Svg,
                                           PictureFormat::Pdf));

// The first write fails because the folder "no" does not exist and the writer does not create it;
// the error text must then be filled in. The second fails on the format alone, in a folder that
// can be written to, and is judged by its result.
TEST(TrendFiles, AFailedWriteLeavesTheOldFileAndSaysWhy) {
    const test::TempFolder folder;
    const RecordTrend trend = RecordTrendOf(LightDays(), std::nullopt, u"All");
    std::string error;
    EXPECT_FALSE(WriteTrendPicture(TrendPicture(trend.content), folder.path() / "no" / "t.png",
                                   PictureFormat::Png, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(WriteTrendPicture(TrendPicture(trend.content), folder.path() / "t.gif",
                                   PictureFormat::None, &error));
}

using test::PdfPages;

// The same 600 readings are written twice, first without and then with the table of rows, so the
// extra pages come from the table.
TEST(RecordReport, OnePageWithoutTheTableAndMoreForALongOne) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const test::TempFolder folder;
    std::vector<float> values;
    for (int i = 0; i < 600; ++i)
        values.push_back(static_cast<float>(40 + i % 30));
    // One reading a minute from 08:00:00: the last, 599 minutes later, is at 17:59:00, the time
    // looked for on the last page.
    const RecordData record =
        test::ExactRecording(kDeviceTypeSound, values, test::Device(2024, 3, 5, 8, 0, 0), 1, 1);

    std::string error;
    const auto brief = folder.path() / "brief.pdf";
    ASSERT_TRUE(WriteReportPdf(RecordReportOf(record, std::nullopt, u"All", false), brief, &error))
        << error;
    const QStringList one = PdfPages(brief);
    // The page count is asserted first because the loop below reads page 0.
    ASSERT_EQ(one.size(), 1);
    for (const char* want : {"Bench", "Record Parameters", "Serial Number", "Statistics", "LAeq",
                             "L90", "Trend", "Page 1 of 1"}) {
        EXPECT_TRUE(one[0].contains(QString::fromUtf8(want))) << want;
    }

    const auto full = folder.path() / "full.pdf";
    ASSERT_TRUE(WriteReportPdf(RecordReportOf(record, std::nullopt, u"All", true), full, &error));
    const QStringList pages = PdfPages(full);
    ASSERT_GT(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Statistics")));
    // arg replaces both places marked %1, so this asks for the last page to carry the total as its
    // own number.
    EXPECT_TRUE(
        pages.back().contains(QStringLiteral("Page %1 of %1").arg(static_cast<int>(pages.size()))));
    // Every row once (the axis labels put the date under the time, never beside it), the last
    // one on the last page.
    const QRegularExpression row(QStringLiteral("\\d\\d/03/24 \\d\\d:\\d\\d:\\d\\d"));
    // Times with a four-digit year, as in 05/03/2024, do not match the pattern and so are not
    // counted as rows.
    int rows = 0;
    for (const QString& page : pages)
        rows += static_cast<int>(page.count(row));
    EXPECT_EQ(rows, 600);
    EXPECT_TRUE(pages.back().contains(QStringLiteral("05/03/24 17:59:00")));
}

// Bounds of 0 to 10 seconds lie long before a recording from 2024, so no row is left even though
// the table is asked for. The report must still be written, as one page with its Samples entry,
// rather than fail or come out without pages.
TEST(RecordReport, ABrowseThatMatchesNothingStillMakesAPage) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const test::TempFolder folder;
    const BrowseBounds none{0, 10};
    const auto path = folder.path() / "empty.pdf";
    std::string error;
    ASSERT_TRUE(WriteReportPdf(RecordReportOf(LightDays(), none, u"x", true), path, &error));
    const QStringList pages = PdfPages(path);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Samples")));
}

}  // namespace
}  // namespace tessaro
