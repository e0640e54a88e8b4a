// File > Save Report As of a recording opened from the Archive tab: the report proves what the
// archive keeps (survey fields, marks, SHA-256, history) and is the one tessaro-cli makes of
// archive:ID; another file opened after it reports as a file again.
#include <algorithm>

#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>

#include <gtest/gtest.h>

#include "app/app_settings.h"
#include "app/archive_tab.h"
#include "archive/archive_store.h"
#include "archive/sha256.h"
#include "archive_view/archive_actions.h"
#include "archive_view/archive_settings.h"
#include "archive_view/archive_table_model.h"
#include "archive_view/archive_view.h"
#include "dialogs/report_template_dlg.h"
#include "dialogs/survey_fields_dlg.h"
#include "frame_fixture.h"
#include "model/device_time.h"
#include "model/record_file.h"
#include "record_view/data_view.h"
#include "ui_support/accessible_tree.h"

namespace tessaro::test {
namespace {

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

// The report's text without its one line that differs from run to run.
std::string Stable(const QString& all) {
    QStringList kept;
    for (const QString& line : all.split('\n')) {
        if (!line.contains(QStringLiteral("Date of report")))
            kept << line;
    }
    return kept.join('\n').toStdString();
}

// A record file of `samples` samples a second from `start` (a device time).
bool WriteRecordAt(const QString& path, std::uint16_t samples, std::uint32_t start) {
    std::vector<std::uint8_t> buffer = RecordBuffer(kDeviceTypeSound, samples);
    MeterParam param;
    param.SetTestRecords(samples);
    param.SetStartTime(start);
    param.SetIntervalValue(1);
    RecordHeader header;
    header.SetParam(param);
    std::copy(header.bytes.begin(), header.bytes.end(), buffer.begin());
    return WriteRecordFile(kDeviceTypeSound, buffer, ToFsPath(path));
}

class ArchiveReportTest : public FrameTest {
protected:
    // A frame whose archive holds one sound recording with survey fields, a mark and an edit.
    void MakeFrameOverArchive() {
        // Through the program's own store: a file here, the registry on Windows.
        if (const auto store = OpenAppSettings())
            SaveArchiveSettings(*store, ArchiveSettings{FromNativeString(url_), false});
        const QString path = File("quarry.TRec");
        ASSERT_TRUE(WriteRecord(path, kDeviceTypeSound, 120));
        const QByteArray file = ReadAll(path);
        bytes_.assign(file.begin(), file.end());
        auto store =
            archive::OpenArchive(*archive::ParseArchiveUrl(url_).url, archive::OpenMode::Create);
        archive::SurveyFields kept;
        kept.site = "Quarry gate";
        kept.operatorName = "B. Surveyor";
        kept.calBefore = 93.75;
        const archive::AddResult added = store->Add(bytes_, kept, "tester");
        archive::Mark mark;
        mark.recordingId = added.id;
        mark.fromTime = store->Get(added.id)->info.startTime + 600;
        mark.toTime = mark.fromTime + 300;
        mark.kind = archive::MarkKind::Event;
        mark.note = "Blasting at the quarry";
        mark.madeBy = "B. Surveyor";
        store->AddMark(mark, "tester");
        archive::SurveyEdit edit;
        edit.weather = std::string("Dry, light wind");
        ASSERT_TRUE(store->Edit(added.id, edit, "tester"));
        id_ = added.id;
        MakeFrameWithMeterView();
    }

    // Save Report As from the File menu with the environmental template; the PDF's text.
    QString SaveReport(const QString& name, const std::function<void(CSurveyFieldsDlg&)>& check) {
        OnModal<CReportTemplateDlg>([](CReportTemplateDlg& d) {
            d.TemplateButton(ReportTemplate::Environmental)->setChecked(true);
            d.accept();
        });
        OnModal<CSurveyFieldsDlg>([check](CSurveyFieldsDlg& d) {
            check(d);
            d.accept();
        });
        const QString pdf = File(name);
        prompter.AnswerSave(pdf);
        frame->SendCommand(CommandId::SaveReportAs);
        return QFile::exists(pdf) ? PdfText(pdf) : QString();
    }

    std::string url_ = "sqlite:" + files.filePath("archive.sqlite").toStdString();
    std::vector<std::uint8_t> bytes_;
    std::int64_t id_ = 0;
};

TEST_F(ArchiveReportTest, ARecordingOpenedFromTheArchiveTabReportsAsTheCommandLineDoes) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    MakeFrameOverArchive();
    frame->SendCommand(CommandId::ArchiveView);
    ArchiveView& view = frame->Archive().Actions().View();
    ASSERT_EQ(view.Model().Rows().size(), 1u);
    emit view.Table()->doubleClicked(view.Model().index(0, 0));
    ASSERT_TRUE(frame->Recording().Loaded());

    const QString window = SaveReport(QStringLiteral("window.pdf"), [](CSurveyFieldsDlg& d) {
        auto* site = qobject_cast<QLineEdit*>(d.Field(SurveyField::Site));
        EXPECT_EQ(site->text(), "Quarry gate");
        EXPECT_TRUE(site->isReadOnly());
    });
    const QString archiveName = QStringLiteral("archive:%1").arg(id_);
    for (const QString& want :
         {QStringLiteral("Quarry gate"), QStringLiteral("B. Surveyor"),
          QStringLiteral("Blasting at the quarry"), QStringLiteral("changed after"), archiveName,
          QString::fromStdString(archive::Sha256Hex(bytes_))})
        EXPECT_TRUE(window.contains(want)) << want.toStdString();

    const QString cliPdf = File(QStringLiteral("cli.pdf"));
    const QString said = RunProgram(QStringLiteral(TESSARO_CLI),
                                    {"--archive", QString::fromStdString(url_), "report",
                                     archiveName, "-o", cliPdf, "--template", "environmental"});
    ASSERT_TRUE(QFile::exists(cliPdf)) << said.toStdString();
    EXPECT_EQ(Stable(window), Stable(PdfText(cliPdf)));

    // A file opened next is a file again: its own fields, nothing of the archive's.
    const QString path = File("office.TRec");
    ASSERT_TRUE(WriteRecord(path, kDeviceTypeSound, 60));
    ASSERT_TRUE(frame->Records().Open(path));
    const QString file = SaveReport(QStringLiteral("file.pdf"), [](CSurveyFieldsDlg& d) {
        auto* site = qobject_cast<QLineEdit*>(d.Field(SurveyField::Site));
        EXPECT_EQ(site->text(), "");
        EXPECT_FALSE(site->isReadOnly());
    });
    EXPECT_FALSE(file.isEmpty());
    EXPECT_FALSE(file.contains(archiveName));
    EXPECT_FALSE(file.contains(QStringLiteral("Quarry gate")));
}

// A campaign shown before: the archived recording replaces it (it was left in the Record view,
// with the archive's proof put on the campaign's report).
TEST_F(ArchiveReportTest, ARecordingFromTheArchiveReplacesACampaignShown) {
    MakeFrameOverArchive();
    const QString morning = File("morning.TRec");
    const QString noon = File("noon.TRec");
    const auto at = [](int hour) {
        return static_cast<std::uint32_t>(CivilSeconds({2026, 6, 1, hour, 0, 0}));
    };
    ASSERT_TRUE(WriteRecordAt(morning, 30, at(9)));
    ASSERT_TRUE(WriteRecordAt(noon, 20, at(12)));
    ASSERT_TRUE(frame->Records().OpenCampaign({morning, noon}));
    ASSERT_NE(frame->RecordView()->ShownCampaign(), nullptr);

    frame->Archive().Open({id_});
    EXPECT_EQ(frame->RecordView()->ShownCampaign(), nullptr);
    EXPECT_EQ(frame->RecordView()->SampleCount(), 120);
    EXPECT_EQ(frame->Recording().FileBytes(), bytes_);
}

}  // namespace
}  // namespace tessaro::test
