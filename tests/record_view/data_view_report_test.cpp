// File > Save Report As and File > Print from the Record view: the Report and Survey Fields
// dialogs answered through the accessibility tree, the PDF's text, and the same document as
// tessaro-cli report makes for the same record file and fields.
#include <fstream>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "archive/archive_store.h"
#include "archive/archive_url.h"
#include "archive/sha256.h"
#include "archive/survey_proof.h"
#include "dialogs/report_template_dlg.h"
#include "dialogs/survey_fields_dlg.h"
#include "model/record_file.h"
#include "model/text_encoding.h"
#include "record_view/data_view_fixture.h"
#include "record_view/data_view_report.h"
#include "report/marks_sidecar.h"
#include "ui_support/accessible_tree.h"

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

// The record file of a simulated download: 300 samples a minute apart ending about "now",
// written as a download is saved, and read back as File > Open reads it.
std::vector<std::uint8_t> SaveDownload(std::int32_t deviceType, const QString& file) {
    ManualClock clock(kNow);
    sim::SimMeterConfig config = sim::DefaultMeterConfig(deviceType, 0);
    config.storedSamples = 300;
    config.intervalSeconds = 60;
    sim::SimMeter meter(config, clock);
    std::vector<std::uint8_t> bytes = BuildRecordFile(deviceType, static_cast<std::uint32_t>(kNow),
                                                      meter.RecordParam(), meter.SampleBytes());
    EXPECT_TRUE(WriteRecordFile(deviceType, bytes, file.toStdString()));
    std::vector<std::uint8_t> read;
    EXPECT_TRUE(ReadRecordFile(read, file.toStdString()));
    return read;
}

class DataViewReportTest : public DataViewTest {
protected:
    void SetUp() override {
        DataViewTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        host.app.RecFolder = folder.path().toStdString();
    }

    // A record file on disk, shown; with an exclusion of ten minutes kept beside it.
    void Open(std::int32_t deviceType, bool withMark = true) {
        file = Path(QStringLiteral("site.TRec"));
        bytes = SaveDownload(deviceType, file);
        host.recording.Adopt(deviceType, bytes);
        host.SetRecordFilePath(file.toStdString());
        if (withMark) {
            const std::int64_t start = host.recording.Record().header.Param().StartTime();
            SurveyMark mark;
            mark.from = start + 600;
            mark.to = start + 1200;
            mark.note = "Generator test run";
            mark.author = "A. Tester";
            ASSERT_TRUE(WriteMarksFile(MarksSidecarPath(file.toStdString()), {&mark, 1}));
        }
        view->ShowRecording();
    }

    [[nodiscard]] QString Path(const QString& name) const { return folder.filePath(name); }

    // The Report dialog: `kind` chosen through its radio button's toggle, the paper picked,
    // OK pressed.
    static void ChooseTemplate(const char* caption, PaperSize paper) {
        OnModal<CReportTemplateDlg>([caption, paper](CReportTemplateDlg& d) {
            QAccessibleInterface* radio =
                Find(&d, QAccessible::RadioButton, QString::fromUtf8(caption));
            ASSERT_NE(radio, nullptr) << caption;
            radio->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            d.PaperBox()->setCurrentIndex(paper == PaperSize::Letter ? 1 : 0);
            Press(Find(&d, QAccessible::PushButton, QStringLiteral("OK")));
        });
    }
    // The Survey Fields dialog: each field typed over, then Enter in the site's field.
    static void FillFields(std::vector<std::pair<const char*, QString>> fields) {
        OnModal<CSurveyFieldsDlg>([fields = std::move(fields)](CSurveyFieldsDlg& d) {
            for (const auto& [caption, text] : fields)
                SetThroughAccessibility(
                    Find(&d, QAccessible::EditableText, QString::fromUtf8(caption)), text);
            QTest::keyClick(d.Field(SurveyField::Site), Qt::Key_Return);
        });
    }

    QTemporaryDir folder;
    std::vector<std::uint8_t> bytes;
    QString file;
};

// The whole way: template and paper, the fields, the PDF's name; the report holds what was
// typed, LEX,8h over the exposure given, the mark beside the file and the SHA-256 of its bytes,
// on Letter paper, and says it was written.
TEST_F(DataViewReportTest, SaveReportAsWritesTheSurveyReportOfTheDialogs) {
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    Open(kDeviceTypeSound);
    ChooseTemplate("Workplace noise", PaperSize::Letter);
    FillFields({{"Site:", QStringLiteral("Press shop, line 3")},
                {"Operator:", QStringLiteral("A. Tester")},
                {"Calibration Before(dB):", QStringLiteral("94.0")},
                {"Calibration After(dB):", QStringLiteral("95.2")},
                {"Exposure Time(h):", QStringLiteral("6")}});
    host.prompter.AnswerSave(Path(QStringLiteral("press")));
    view->OnSaveReportAs();

    ASSERT_EQ(host.prompter.saveRequests.size(), 1u);
    EXPECT_EQ(host.prompter.saveRequests[0].fileName, Path(QStringLiteral("site.pdf")));
    EXPECT_EQ(host.prompter.saveRequests[0].filters, QStringList{"PDF Document(*.pdf)"});
    const auto shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("Successfully Exported.")) << shown[0].text.toStdString();
    const QString pdf = Path(QStringLiteral("press.pdf"));
    const QString text = PdfText(pdf);
    for (const QString& want :
         {QStringLiteral("Press shop, line 3"), QStringLiteral("A. Tester"),
          QStringLiteral("1.2 dB: more than 1.0 dB"), QStringLiteral("6.00 h"),
          QStringLiteral("LEX,8h"), QStringLiteral("Generator test run"),
          QString::fromStdString(archive::Sha256Hex(bytes)), QStringLiteral("site.TRec")}) {
        EXPECT_TRUE(text.contains(want)) << want.toStdString();
    }
    EXPECT_TRUE(RunProgram(QStringLiteral("pdfinfo"), {pdf}).contains("letter"));

    // The next report of this recording starts from what was entered and chosen.
    EXPECT_EQ(view->Reports().FormForRecording().site, "Press shop, line 3");
    EXPECT_EQ(view->Reports().LastChoice().kind, ReportTemplate::Workplace);
}

// Both front ends print the same document for the same inputs: the window's PDF and
// tessaro-cli report's have the same text, line for line (but the date they were made).
TEST_F(DataViewReportTest, TheWindowPrintsWhatTheCommandLinePrints) {
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    Open(kDeviceTypeSound);
    SurveyForm form = view->Reports().FormForRecording();
    form.site = "North fence";
    form.position = "1.5 m above ground";
    form.operatorName = "A. Tester";
    form.weather = "dry, 2 m/s";
    form.note = "Road works to the east.";
    form.calBefore = "94.0";
    form.calAfter = "94.3";
    ReportChoice choice;
    choice.kind = ReportTemplate::Environmental;
    choice.preset = DayPreset::Cnel;
    const QString windowPdf = Path(QStringLiteral("window.pdf"));
    std::string error;
    ASSERT_TRUE(view->Reports().WritePdf(windowPdf.toStdString(), choice, form, &error)) << error;

    const QString cliPdf = Path(QStringLiteral("cli.pdf"));
    const QString cliSaid = RunProgram(QStringLiteral(TESSARO_CLI),
                                       {"report",       file,         "-o",
                                        cliPdf,         "--template", "environmental",
                                        "--preset",     "cnel",       "--site",
                                        "North fence",  "--position", "1.5 m above ground",
                                        "--operator",   "A. Tester",  "--weather",
                                        "dry, 2 m/s",   "--note",     "Road works to the east.",
                                        "--cal-before", "94.0",       "--cal-after",
                                        "94.3"});
    auto lines = [](const QString& text) {
        QStringList kept;
        for (const QString& line : text.split('\n')) {
            if (!line.contains(QStringLiteral("Date of report")))
                kept << line;
        }
        return kept;
    };
    const QStringList fromWindow = lines(PdfText(windowPdf));
    ASSERT_GT(fromWindow.size(), 40);
    EXPECT_TRUE(fromWindow.join('\n').contains(QStringLiteral("Survey days (CNEL)")));
    ASSERT_TRUE(QFile::exists(cliPdf)) << cliSaid.toStdString();
    EXPECT_EQ(fromWindow.join('\n').toStdString(), lines(PdfText(cliPdf)).join('\n').toStdString());
}

// Cancel at either dialog, or at the file's name, writes nothing and says nothing.
TEST_F(DataViewReportTest, CancelAtAnyStepWritesNothing) {
    Open(kDeviceTypeSound);
    OnModal<CReportTemplateDlg>([](CReportTemplateDlg& d) { d.reject(); });
    view->OnSaveReportAs();
    ChooseTemplate("Environmental noise", PaperSize::A4);
    OnModal<CSurveyFieldsDlg>([](CSurveyFieldsDlg& d) { d.reject(); });
    view->OnSaveReportAs();
    EXPECT_TRUE(host.prompter.saveRequests.empty());
    ChooseTemplate("Plain report", PaperSize::A4);  // no survey fields to ask
    host.prompter.CancelSave();
    view->OnSaveReportAs();
    EXPECT_EQ(host.prompter.saveRequests.size(), 1u);
    EXPECT_TRUE(TakeShown().empty());
    EXPECT_EQ(QDir(folder.path()).entryList({"*.pdf"}, QDir::Files).size(), 0);
}

// Marks beside the file that cannot be read: the user is asked before a report leaves them
// out; no means nothing is written.
TEST_F(DataViewReportTest, UnreadableMarksAreToldBeforeTheReportLeavesThemOut) {
    Open(kDeviceTypeSound, false);
    std::ofstream(MarksSidecarPath(file.toStdString())) << "{ not json";
    ReportChoice choice;
    std::string error;
    host.prompter.answers = {false};
    EXPECT_FALSE(view->Reports().WritePdf(Path("a.pdf").toStdString(), choice, {}, &error));
    EXPECT_TRUE(error.empty());
    auto shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("site.TRec.marks.json")) << shown[0].text.toStdString();
    EXPECT_EQ(shown[0].icon, Prompter::Icon::Question);
    EXPECT_FALSE(QFile::exists(Path("a.pdf")));

    host.prompter.answers = {true};
    EXPECT_TRUE(view->Reports().WritePdf(Path("b.pdf").toStdString(), choice, {}, &error));
    EXPECT_EQ(TakeShown().size(), 1u);
}

// Print: the survey report on the printer (here a PDF printer), and the plain report as before.
TEST_F(DataViewReportTest, PrintDrawsTheChosenTemplate) {
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    Open(kDeviceTypeLight);
    SurveyForm form;
    form.site = "Office, desk 14";
    for (const auto& [kind, want] : {std::pair{ReportTemplate::Lighting, "Daylight bands"},
                                     std::pair{ReportTemplate::Plain, "Record Parameters"}}) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = Path(QString::fromUtf8(want) + ".pdf");
        printer.setOutputFileName(pdf);
        ReportChoice choice;
        choice.kind = kind;
        ASSERT_TRUE(view->Reports().PrintTo(printer, choice, form));
        const QString text = PdfText(pdf);
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
        EXPECT_EQ(text.contains("Office, desk 14"), kind != ReportTemplate::Plain) << want;
    }
}

// A new recording starts with its own test name as the title and no fields of the last one.
TEST_F(DataViewReportTest, ANewRecordingStartsWithItsOwnFields) {
    Open(kDeviceTypeSound);
    ChooseTemplate("Environmental noise", PaperSize::A4);
    FillFields({{"Site:", QStringLiteral("Quarry gate")}});
    host.prompter.CancelSave();
    view->OnSaveReportAs();
    EXPECT_EQ(view->Reports().FormForRecording().site, "Quarry gate");
    Open(kDeviceTypeLight);
    const SurveyForm fresh = view->Reports().FormForRecording();
    EXPECT_EQ(fresh.site, "");
    EXPECT_EQ(fresh.title, Utf16ToUtf8(host.recording.Record().header.Param().TestName()));
    EXPECT_FALSE(fresh.title.empty());
}

// A recording opened from the archive: the report takes the archive's survey fields (shown
// only in the dialog), its marks rather than a sidecar's, and its SHA-256 and trail, and is the
// document tessaro-cli report archive:ID makes.
TEST_F(DataViewReportTest, AnArchivedRecordingReportsWhatTheArchiveKeeps) {
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    Open(kDeviceTypeSound);  // its sidecar's mark is not the archive's
    const std::string url = "sqlite:" + Path("archive.sqlite").toStdString();
    auto store =
        archive::OpenArchive(*archive::ParseArchiveUrl(url).url, archive::OpenMode::Create);
    archive::SurveyFields kept;
    kept.site = "Quarry gate";
    kept.operatorName = "B. Surveyor";
    kept.calBefore = 93.75;
    const archive::AddResult added = store->Add(bytes, kept, "tester");
    archive::Mark mark;
    mark.recordingId = added.id;
    mark.fromTime = host.recording.Record().header.Param().StartTime() + 1800;
    mark.toTime = mark.fromTime + 300;
    mark.kind = archive::MarkKind::Event;
    mark.note = "Blasting at the quarry";
    mark.madeBy = "B. Surveyor";
    store->AddMark(mark, "tester");
    const auto recording = store->Get(added.id);
    ASSERT_TRUE(recording);
    view->Reports().SetArchivedSource(
        archive::ArchivedSourceOf(*recording, store->Audit(added.id)));

    // The dialog shows the archive's fields and keeps them; the title stays open.
    ChooseTemplate("Environmental noise", PaperSize::A4);
    OnModal<CSurveyFieldsDlg>([](CSurveyFieldsDlg& d) {
        auto* site = qobject_cast<QLineEdit*>(d.Field(SurveyField::Site));
        EXPECT_EQ(site->text(), "Quarry gate");
        EXPECT_TRUE(site->isReadOnly());
        EXPECT_EQ(qobject_cast<QLineEdit*>(d.Field(SurveyField::CalBefore))->text(), "93.75");
        EXPECT_FALSE(qobject_cast<QLineEdit*>(d.Field(SurveyField::Title))->isReadOnly());
        EXPECT_NE(Find(&d, QAccessible::StaticText,
                       QStringLiteral("The survey fields of archive:1 are kept in the archive; "
                                      "change them in the Archive view.")),
                  nullptr);
        d.accept();
    });
    const QString windowPdf = Path(QStringLiteral("window.pdf"));
    host.prompter.AnswerSave(windowPdf);
    view->OnSaveReportAs();
    const QString text = PdfText(windowPdf);
    for (const char* want : {"Quarry gate", "B. Surveyor", "93.8 dB", "Blasting at the quarry",
                             "archive:1", "changed after"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    EXPECT_FALSE(text.contains("Generator test run"));
    EXPECT_TRUE(text.contains(QString::fromStdString(archive::Sha256Hex(bytes))));

    const QString cliPdf = Path(QStringLiteral("cli.pdf"));
    const QString cliSaid = RunProgram(QStringLiteral(TESSARO_CLI),
                                       {"--archive", QString::fromStdString(url), "report",
                                        "archive:1", "-o", cliPdf, "--template", "environmental"});
    ASSERT_TRUE(QFile::exists(cliPdf)) << cliSaid.toStdString();
    auto lines = [](const QString& all) {
        QStringList kept;
        for (const QString& line : all.split('\n')) {
            if (!line.contains(QStringLiteral("Date of report")))
                kept << line;
        }
        return kept.join('\n').toStdString();
    };
    EXPECT_EQ(lines(text), lines(PdfText(cliPdf)));
}

}  // namespace
}  // namespace tessaro::test
