// A campaign's ways out of the Record view: its export, its trend picture and its reports take
// every recording of the campaign, as tessaro-cli does with the same record files.
#include <cmath>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "archive/sha256.h"
#include "model/current_recording.h"
#include "model/record_file.h"
#include "record_view/data_view_fixture.h"
#include "record_view/data_view_report.h"
#include "render/record_pictures.h"
#include "report/marks_sidecar.h"
#include "report/survey_campaign.h"

namespace tessaro::test {
namespace {

bool HavePoppler() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString RunProgram(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

QString PdfText(const QString& pdf) {
    return RunProgram(QStringLiteral("pdftotext"),
                      {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// The lines of a text, without the one that dates the report.
QStringList Undated(const QString& text) {
    QStringList kept;
    for (const QString& line : text.split('\n')) {
        if (!line.contains(QStringLiteral("Date of report")))
            kept << line;
    }
    return kept;
}

// A CSV export's sample lines (those that start with a row number), without that number.
QStringList SampleLines(const QString& csvPath) {
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        const QString first = line.section(',', 0, 0).remove('"');
        bool number = false;
        first.toInt(&number);
        if (number && line.count(',') >= 2)
            lines << line.section(',', 1).trimmed();
    }
    return lines;
}

QString FileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

constexpr int kFiles = 3;
constexpr int kSamplesEach = 300;

// Three downloads of one sound meter a day apart (300 samples a minute apart each), on disk and
// shown as the campaign File > Open makes of them, the earliest current.
class DataViewCampaignIoTest : public DataViewTest {
protected:
    void SetUp() override {
        DataViewTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        host.app.RecFolder = folder.path().toStdString();
        for (int k = 0; k < kFiles; ++k) {
            const QString file = folder.filePath(QStringLiteral("day%1.TRec").arg(k + 1));
            ManualClock clock(kNow - (kFiles - 1 - k) * 86400);
            sim::SimMeterConfig config = sim::DefaultMeterConfig(kDeviceTypeSound, k);
            config.storedSamples = kSamplesEach;
            config.intervalSeconds = 60;
            sim::SimMeter meter(config, clock);
            const std::vector<std::uint8_t> bytes =
                BuildRecordFile(kDeviceTypeSound, static_cast<std::uint32_t>(clock.Now()),
                                meter.RecordParam(), meter.SampleBytes());
            ASSERT_TRUE(WriteRecordFile(kDeviceTypeSound, bytes, file.toStdString()));
            std::vector<std::uint8_t> read;
            ASSERT_TRUE(ReadRecordFile(read, file.toStdString()));
            files << file;
            fileBytes.push_back(std::move(read));
        }
        for (int k = 0; k < kFiles; ++k) {
            CurrentRecording one;
            one.Adopt(kDeviceTypeSound, fileBytes[static_cast<std::size_t>(k)]);
            records.push_back(one.Record());
        }
        std::vector<CampaignSource> sources;
        for (int k = 0; k < kFiles; ++k)
            sources.push_back({files[k].toStdString(), &records[static_cast<std::size_t>(k)]});
        CampaignResult built = BuildCampaign(sources);
        ASSERT_TRUE(built.campaign) << built.error;
        campaign = std::move(*built.campaign);
        ASSERT_EQ(campaign.recordings.front().name, files[0].toStdString());
        // The second download's sidecar excludes ten minutes of it.
        SurveyMark mark;
        mark.from = *campaign.recordings[1].first + 600;
        mark.to = mark.from + 600;
        mark.note = "Generator test run";
        mark.author = "A. Tester";
        ASSERT_TRUE(WriteMarksFile(MarksSidecarPath(files[1].toStdString()), {&mark, 1}));
        host.recording.Adopt(kDeviceTypeSound, fileBytes[0]);
        host.SetRecordFilePath(files[0].toStdString());
        view->ShowCampaign(&campaign);
        ASSERT_EQ(view->SampleCount(), kFiles * kSamplesEach);
    }

    [[nodiscard]] QString Path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    QStringList files;
    std::vector<std::vector<std::uint8_t>> fileBytes;
    std::vector<RecordData> records;
    Campaign campaign;
};

// File > Export of the campaign writes every sample of the three files, in time order, the
// cells tessaro-cli export writes for each file.
TEST_F(DataViewCampaignIoTest, TheExportHoldsEveryFilesSamples) {
    const QString csv = Path(QStringLiteral("campaign.csv"));
    host.prompter.AnswerSave(csv, QStringLiteral("CSV File(*.csv)"));
    view->OnExport();
    ASSERT_TRUE(QFile::exists(csv)) << TakeShown().size();
    QStringList fromCli;
    for (int k = 0; k < kFiles; ++k) {
        const QString out = Path(QStringLiteral("cli%1.csv").arg(k));
        const QString said =
            RunProgram(QStringLiteral(TESSARO_CLI), {"export", files[k], "-o", out});
        ASSERT_TRUE(QFile::exists(out)) << said.toStdString();
        fromCli << SampleLines(out);
    }
    const QStringList fromWindow = SampleLines(csv);
    EXPECT_EQ(fromWindow.size(), kFiles * kSamplesEach);
    EXPECT_EQ(fromWindow.join('\n').toStdString(), fromCli.join('\n').toStdString());
    // The second file's mark travels with the campaign's export, as with that file's own.
    EXPECT_TRUE(FileText(csv).contains(QStringLiteral("Generator test run")));
    EXPECT_TRUE(FileText(Path(QStringLiteral("cli1.csv"))).contains("Generator test run"));
}

// One recording's export is the one tessaro-cli export writes of its file, byte for byte: the
// same rows, statistics and marks (the window's export left the marks out before).
TEST_F(DataViewCampaignIoTest, OneRecordingsExportIsTheCommandLines) {
    host.recording.Adopt(kDeviceTypeSound, fileBytes[1]);
    host.SetRecordFilePath(files[1].toStdString());
    view->ShowRecording();
    for (const char* extension : {".csv", ".txt"}) {
        const QString window = Path(QStringLiteral("window") + extension);
        host.prompter.AnswerSave(window);
        view->OnExport();
        const QString cli = Path(QStringLiteral("cli") + extension);
        const QString said =
            RunProgram(QStringLiteral(TESSARO_CLI), {"export", files[1], "-o", cli});
        ASSERT_TRUE(QFile::exists(cli)) << said.toStdString();
        ASSERT_TRUE(QFile::exists(window)) << extension;
        if (QString::fromLatin1(extension) == QStringLiteral(".csv"))  // a line per mark
            EXPECT_TRUE(FileText(window).contains(QStringLiteral("Generator test run")));
        EXPECT_EQ(FileText(window).toStdString(), FileText(cli).toStdString()) << extension;
    }
}

// The trend picture of a campaign holds every sample, and a point without value at each of its
// two gaps, so no line is drawn across the night between downloads.
TEST(CampaignTrend, EverySampleWithABreakAtEachGap) {
    std::vector<RecordData> records;
    std::vector<CampaignSource> sources;
    records.reserve(2);
    for (int k = 0; k < 2; ++k) {
        RecordData record =
            ExactRecording(kDeviceTypeSound, std::vector<float>(10, 40.0f + 20.0f * k),
                           Device(2015, 3, 1, 8 + k, 0, 0), 1, 0, MeterParam{});
        records.push_back(std::move(record));
    }
    for (int k = 0; k < 2; ++k)
        sources.push_back({"r" + std::to_string(k), &records[static_cast<std::size_t>(k)]});
    const CampaignResult built = BuildCampaign(sources);
    ASSERT_TRUE(built.campaign) << built.error;
    const RecordTrend trend =
        ShownTrendOf(records[0], &*built.campaign, std::nullopt, u"All Records");
    EXPECT_EQ(trend.rows.RowsShown(), 20u);
    ASSERT_EQ(trend.content.values.size(), 21u);
    ASSERT_EQ(trend.content.times.size(), 21u);
    EXPECT_TRUE(std::isnan(trend.content.values[10]));
    EXPECT_FLOAT_EQ(trend.content.values[9], 40.0f);
    EXPECT_FLOAT_EQ(trend.content.values[11], 60.0f);
    EXPECT_TRUE(trend.content.subtitle.contains(QStringLiteral("Records:20")));
}

// Save Trend As and the plain report count the whole campaign.
TEST_F(DataViewCampaignIoTest, TheTrendAndThePlainReportCountTheWholeCampaign) {
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    const QString picture = Path(QStringLiteral("trend.pdf"));
    host.prompter.AnswerSave(picture);
    view->OnSaveTrendAs();
    ASSERT_TRUE(QFile::exists(picture));
    const QString total = QString::number(kFiles * kSamplesEach);
    EXPECT_TRUE(PdfText(picture).contains(QStringLiteral("Records:") + total));

    const QString report = Path(QStringLiteral("plain.pdf"));
    ReportChoice choice;
    choice.kind = ReportTemplate::Plain;
    std::string error;
    ASSERT_TRUE(view->Reports().WritePdf(report.toStdString(), choice, {}, &error)) << error;
    EXPECT_TRUE(PdfText(report).contains(QStringLiteral("Records:") + total));
}

// The survey report of the campaign is the document tessaro-cli report makes of the three
// files: the same text line for line (but the date it was made), each file's SHA-256 in it.
TEST_F(DataViewCampaignIoTest, TheSurveyReportIsTheCommandLinesOfTheSameFiles) {
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    SurveyForm form = view->Reports().FormForRecording();
    form.site = "North fence";
    ReportChoice choice;
    choice.kind = ReportTemplate::Environmental;
    const QString windowPdf = Path(QStringLiteral("window.pdf"));
    std::string error;
    ASSERT_TRUE(view->Reports().WritePdf(windowPdf.toStdString(), choice, form, &error)) << error;

    const QString cliPdf = Path(QStringLiteral("cli.pdf"));
    QStringList args{QStringLiteral("report")};
    args << files;
    args << QStringList{"-o", cliPdf, "--template", "environmental", "--site", "North fence"};
    const QString said = RunProgram(QStringLiteral(TESSARO_CLI), args);
    ASSERT_TRUE(QFile::exists(cliPdf)) << said.toStdString();
    const QString fromWindow = Undated(PdfText(windowPdf)).join('\n');
    for (const std::vector<std::uint8_t>& bytes : fileBytes)
        EXPECT_TRUE(fromWindow.contains(QString::fromStdString(archive::Sha256Hex(bytes))));
    EXPECT_EQ(fromWindow.toStdString(), Undated(PdfText(cliPdf)).join('\n').toStdString());
}

}  // namespace
}  // namespace tessaro::test
