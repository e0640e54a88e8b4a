/*
 * Turns the recording or campaign on view into a printed report or a PDF. Both commands first ask
 * for a template and, where it uses them, the survey fields, and then print or write. The plain
 * template is made straight from the record with the view's bounds and filter; the others go
 * through Build, which gathers samples, marks and proofs. The template choice, typed fields,
 * archived source and PDF path are kept between calls, and ForgetRecording drops all of these but
 * the choice.
 */
#include "record_view/data_view_report.h"

#include <fstream>
#include <iterator>
#include <vector>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

#include "archive/sha256.h"
#include "dialogs/report_template_dlg.h"
#include "dialogs/survey_fields_dlg.h"
#include "model/current_recording.h"
#include "model/meter_profile.h"
#include "model/text_encoding.h"
#include "record_view/data_view.h"
#include "record_view/export_name.h"
#include "record_view/record_view_marks.h"
#include "render/pdf_file.h"
#include "render/record_report.h"
#include "render/survey_report.h"
#include "report/marks_sidecar.h"
#include "report/survey_campaign.h"
#include "ui_base/app_state.h"
#include "ui_base/file_names.h"
#include "ui_base/view_host.h"
#include "widgets/prompter.h"

namespace tessaro {

// A survey report's inputs with the campaign they point into.
struct SurveyReport {
    Campaign campaign;
    // Its campaign pointer refers to the member above, so copying or moving this struct would
    // leave the pointer on the old object. Build makes it on the heap and passes on only the
    // owning pointer.
    SurveyReportInput input;
};

namespace {

// Any paper other than Letter comes out as A4.
QPageSize::PageSizeId PageOf(PaperSize paper) {
    return paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4;
}

constexpr const char* kPdfFilter = "PDF Document(*.pdf)";

// A campaign's recording as the report names it: a record file by its name, an archived one
// by its id.
std::string RecordingNameOf(const std::string& name) {
    if (name.starts_with("archive:"))
        return name;
    return std::filesystem::path(name).filename().string();
}

// The SHA-256 of a campaign recording's bytes: the current recording's as read, another
// record file's read again; an archived one's is in the archive.
std::string ProofOf(const std::string& name, const CurrentRecording& current) {
    // Bytes already in memory are hashed as they were read, even if the file has changed since.
    // With none in memory the file itself is tried below.
    if (name == current.Path() && !current.FileBytes().empty())
        return archive::Sha256Hex(current.FileBytes());
    if (name.starts_with("archive:"))
        return "kept in the archive";
    std::ifstream in(std::filesystem::path(name), std::ios::binary);
    // The extra parentheses around the first iterator are needed; without them the line would
    // declare a function instead of a vector.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    // A file that did not open has its fail bit set but not its end bit, and is caught here. The
    // iterators read the buffer directly and leave the stream's state alone, so a normal read
    // still counts as good.
    if (!in.good() && !in.eof())
        return "not known: the record file cannot be read";
    // Without this test an empty read would give the hash of no bytes, which looks like a proof.
    if (bytes.empty())
        return "not known: the record file cannot be read";
    return archive::Sha256Hex(bytes);
}

}  // namespace

DataViewReport::DataViewReport(CDataView& view, ViewHost& host) : view_(view), host_(host) {}

DataViewReport::~DataViewReport() = default;

bool DataViewReport::RecordShown() const {
    return host_.Recording().Loaded() && view_.CanExport();
}

// Fields accepted earlier for this recording come first; otherwise the form starts from the test
// name in the record's header. For an archived recording only the typed title and exposure
// survive, and the rest is taken from the archive again.
SurveyForm DataViewReport::FormForRecording() const {
    SurveyReportInput start;
    if (host_.Recording().Loaded())
        start.title = Utf16ToUtf8(host_.Recording().Record().header.Param().TestName());
    if (archived_)
        start.survey = archived_->survey;
    SurveyForm form = form_ ? *form_ : SurveyFormOf(start);
    if (archived_) {
        // The archive's fields, whatever was typed before: they are changed in the Archive view.
        SurveyForm kept = SurveyFormOf(start);
        kept.title = form.title;
        kept.exposure = form.exposure;
        form = kept;
    }
    return form;
}

// The template choice stays, so the next dialog opens on the last one used. With the path cleared,
// the next save proposes a name made from the new recording.
void DataViewReport::ForgetRecording() {
    form_.reset();
    archived_.reset();
    pdfPath_.clear();
}

void DataViewReport::SetArchivedSource(archive::ArchivedSource source) {
    archived_ = std::move(source);
}

// Needs a loaded recording, since it reads the device type at once. False means the user cancelled
// one of the dialogs, and the caller should then stop without a message.
bool DataViewReport::Ask(bool pdf, ReportChoice& choice, SurveyForm& form) {
    const bool sound = Measures(host_.Recording().Record().deviceType, MeterQuantity::SoundLevel);
    CReportTemplateDlg templates(choice_, sound, pdf, &view_);
    if (templates.exec() != QDialog::Accepted)
        return false;
    choice = templates.Choice();
    // Kept even if the fields dialog is cancelled next, whereas typed fields are kept only once
    // accepted.
    choice_ = choice;
    form = FormForRecording();
    if (!TemplateUsesSurveyFields(choice.kind))
        return true;
    CSurveyFieldsDlg fields(form, TemplateUsesExposure(choice.kind), host_.GetPrompter(), &view_);
    if (archived_) {
        fields.KeepSurveyFields(
            QStringLiteral("The survey fields of %1 are kept in the archive; change them in the "
                           "Archive view.")
                .arg(QString::fromStdString(archived_->Name())));
    }
    if (fields.exec() != QDialog::Accepted)
        return false;
    form = fields.Form();
    form_ = form;
    return true;
}

// Null means the user has already been told, or has declined, so callers need no further message
// for it. A shown campaign comes before an archived source, and that before the record file. The
// result points to the current record, so it must be used while that recording stays loaded.
std::unique_ptr<SurveyReport> DataViewReport::Build(const ReportChoice& choice,
                                                    const SurveyForm& form) {
    const CurrentRecording& current = host_.Recording();
    const RecordData& record = current.Record();
    const std::filesystem::path file(current.Path());
    const std::string name = archived_                ? archived_->Name()
                             : current.Path().empty() ? std::string("not saved")
                                                      : file.filename().string();
    const Campaign* shown = view_.ShownCampaign();
    auto report = std::make_unique<SurveyReport>();
    if (shown != nullptr) {
        // The whole campaign the view shows, as tessaro-cli report joins its sources.
        report->campaign = *shown;
    } else {
        // A lone recording is made into a campaign of one, so the steps below handle a single
        // shape of input.
        CampaignResult joined = BuildCampaign({{name, &record}});
        if (!joined.campaign) {
            host_.GetPrompter().Warning(QString::fromStdString(joined.error));
            return nullptr;
        }
        report->campaign = std::move(*joined.campaign);
    }
    if (const auto& bounds = view_.Model().ShownBounds())
        KeepBetween(report->campaign, bounds->from, bounds->to);

    SurveyReportInput& in = report->input;
    if (shown != nullptr) {
        // Every file's marks, joined as the view shows them.
        in.marks = view_.Marks().Marks();
    } else if (archived_) {
        in.marks = archived_->marks;
    } else if (!current.Path().empty()) {
        // The marks kept beside the record file, as tessaro-cli report reads them.
        const std::filesystem::path sidecar = MarksSidecarPath(file);
        MarksRead read = ReadMarksFile(sidecar);
        // Asked only after a read error. No ends the build, while yes goes on with whatever marks
        // the read returned.
        if (read.error && !host_.GetPrompter().Question(
                              QStringLiteral("File:%1\n%2\nMake the report without these marks?")
                                  .arg(DisplayFileName(FromNativeString(sidecar.string())),
                                       QString::fromStdString(*read.error)))) {
            return nullptr;
        }
        in.marks = std::move(read.marks);
    }
    in.kind = choice.kind;
    in.title = Utf16ToUtf8(record.header.Param().TestName());
    in.campaign = &report->campaign;
    in.records = {&record};
    TakeSurveyForm(form, in);
    // Hours typed for another template may still be in the form; they are dropped where this
    // template does not use them.
    if (!TemplateUsesExposure(choice.kind))
        in.exposureHours.reset();
    if (shown != nullptr) {
        // Each recording's own proof: the SHA-256 of its record file as it is now.
        for (const CampaignRecording& r : shown->recordings)
            in.proofs.push_back({RecordingNameOf(r.name), ProofOf(r.name, current), std::nullopt});
    } else if (archived_) {
        // Set after TakeSurveyForm, so the archive's fields win over those in the form.
        in.survey = archived_->survey;
        in.model = archived_->model;
        // Uses the hash and trail stored in the archive; nothing is hashed again here.
        in.proofs.push_back({name, archived_->sha256, archived_->trail});
    } else {
        const std::vector<std::uint8_t>& bytes = current.FileBytes();
        in.proofs.push_back(
            {name,
             bytes.empty() ? std::string("not known: no record file") : archive::Sha256Hex(bytes),
             std::nullopt});
    }
    in.rating = PresetRating(choice.preset);
    in.reportTime = host_.Now();
    return report;
}

// Returns false when nothing is loaded, when Build gives no report or when the painter cannot
// start or finish. `withSamples` affects the plain report alone.
bool DataViewReport::PrintTo(QPrinter& printer, const ReportChoice& choice, const SurveyForm& form,
                             bool withSamples) {
    if (!host_.Recording().Loaded())
        return false;
    QPainter painter;
    if (choice.kind == ReportTemplate::Plain) {
        const RecordReport report =
            RecordReportOf(host_.Recording().Record(), view_.ShownCampaign(),
                           view_.Model().ShownBounds(), view_.Model().FilterText(), withSamples);
        // The name is set before the painter begins, because beginning starts the print job under
        // it.
        printer.setDocName(report.title);
        if (!painter.begin(&printer))
            return false;
        PaintReport(painter, printer, report);
        return painter.end();
    }
    // Built before the painter begins, so a declined or failed report starts no print job.
    const std::unique_ptr<SurveyReport> report = Build(choice, form);
    if (!report)
        return false;
    const ReportDocument document = SurveyReportOf(report->input);
    printer.setDocName(document.title);
    if (!painter.begin(&printer))
        return false;
    PaintDocument(painter, printer, document);
    return painter.end();
}

// On false, an empty `error` tells the caller that the user already knows. If nothing is loaded,
// `error` is left as it came in.
bool DataViewReport::WritePdf(const std::filesystem::path& path, const ReportChoice& choice,
                              const SurveyForm& form, std::string* error) {
    if (!host_.Recording().Loaded())
        return false;
    if (choice.kind == ReportTemplate::Plain) {
        // The last argument is false: a plain PDF has no sample table, which is offered only when
        // printing.
        const RecordReport report =
            RecordReportOf(host_.Recording().Record(), view_.ShownCampaign(),
                           view_.Model().ShownBounds(), view_.Model().FilterText(), false);
        // The namespace is spelled out because the member of the same name would hide the free
        // function.
        return tessaro::WritePdf(
            path, report.title, PdfPages{.size = PageOf(choice.paper)},
            [&](QPainter& painter, QPagedPaintDevice& device) {
                PaintReport(painter, device, report);
            },
            error);
    }
    const std::unique_ptr<SurveyReport> report = Build(choice, form);
    if (!report) {
        if (error != nullptr)
            error->clear();  // the user has been told
        return false;
    }
    return WriteDocumentPdf(SurveyReportOf(report->input), choice.paper, path, error);
}

void DataViewReport::OnPrint() {
    if (!RecordShown())
        return;
    ReportChoice choice;
    SurveyForm form;
    if (!Ask(false, choice, form))
        return;
    // The printer's own paper, as the print dialog shows it.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    QPrintDialog dialog(&printer, &view_);
    dialog.setWindowTitle(QStringLiteral("Print"));
    dialog.setAccessibleName(QStringLiteral("Print"));
    QCheckBox* samples = nullptr;
    if (choice.kind == ReportTemplate::Plain) {
        // The plain report's own choice, on a tab of the print dialog.
        auto* reportTab = new QWidget;
        reportTab->setWindowTitle(QStringLiteral("Report"));
        reportTab->setAccessibleName(QStringLiteral("Report"));
        auto* layout = new QVBoxLayout(reportTab);
        samples = new QCheckBox(QStringLiteral("Sample Table"), reportTab);
        samples->setAccessibleName(samples->text());
        layout->addWidget(samples);
        layout->addStretch();
        // The dialog takes over the tab and labels it with the window title. `samples` points into
        // that tab, so it may be read only while `dialog` lives.
        dialog.setOptionTabs({reportTab});
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The box exists only for the plain template, hence the null test before reading it.
    if (!PrintTo(printer, choice, form, samples != nullptr && samples->isChecked()))
        host_.GetPrompter().Warning(QStringLiteral("The report could not be printed."));
}

void DataViewReport::OnSaveReportAs() {
    if (!RecordShown())
        return;
    ReportChoice choice;
    SurveyForm form;
    if (!Ask(true, choice, form))
        return;
    if (pdfPath_.isEmpty()) {
        const QString proposed = ProposedExportName(FromNativeString(host_.App().RecFolder),
                                                    FromNativeString(host_.Recording().Path()));
        // Strips only the last extension: a proposed night.2.csv becomes night.2.pdf. Later saves
        // of the same recording start from the path chosen last.
        pdfPath_ = QFileInfo(proposed).path() + QDir::separator() +
                   QFileInfo(proposed).completeBaseName() + QStringLiteral(".pdf");
    }
    Prompter::FileRequest request;
    request.title = QStringLiteral("Save Report As");
    request.fileName = pdfPath_;
    request.filters << QString::fromLatin1(kPdfFilter);
    request.selectedFilter = request.filters.front();
    request.defaultSuffix = QStringLiteral("pdf");
    Prompter& prompter = host_.GetPrompter();
    const auto answer = prompter.SaveFileName(request);
    if (!answer)
        return;
    QString chosen = answer->path.trimmed();
    if (chosen.isEmpty())
        return;
    // Case does not matter: a.PDF is left as it is, while a.txt becomes a.txt.pdf.
    if (!chosen.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        chosen += QStringLiteral(".pdf");
        // The dialog asked about replacing the name it returned, not the one completed here.
        if (QFileInfo::exists(chosen) &&
            !prompter.Question(WithPath(CDataView::kReplace, DisplayFileName(chosen))))
            return;
    }
    // Stored before writing, so a failed attempt proposes the same name next time.
    pdfPath_ = chosen;
    // Starts with words because an empty text has a meaning below: WritePdf clears it when Build
    // has already dealt with the user.
    std::string error = "not written";
    if (WritePdf(ToFsPath(chosen), choice, form, &error)) {
        prompter.Information(WithPath(CDataView::kExported, DisplayFileName(chosen)));
        return;
    }
    if (error.empty())
        return;  // the user said no to a report without its marks
    prompter.Warning(QString::fromStdString(error));
    prompter.Warning(WithPath(CDataView::kExportFailed, DisplayFileName(chosen)));
}

}  // namespace tessaro
