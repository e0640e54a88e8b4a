#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QString>

#include "archive/survey_proof.h"
#include "render/report_choice.h"
#include "report/survey_form.h"

class QPrinter;

namespace tessaro {

class CDataView;
class ViewHost;
struct SurveyReport;

// The reports of the Record view, File > Print and File > Save Report As: the Report dialog
// (template, survey-days preset, paper), the Survey Fields dialog for the survey templates,
// then the print dialog or the PDF's name, and the document of the rows the view shows. The
// survey report is the one tessaro-cli report makes: the same campaign (the recording within
// the browse), the marks kept beside its record file, the SHA-256 of its bytes, the fields.
class DataViewReport {
public:
    DataViewReport(CDataView& view, ViewHost& host);
    ~DataViewReport();

    void OnPrint();
    void OnSaveReportAs();

    // Without dialogs, from a choice and the fields as the dialogs would give them: the report
    // on `printer` (false when it cannot be drawn on), or as a PDF (false with `error`). A sample
    // table is for the plain report on paper only.
    bool PrintTo(QPrinter& printer, const ReportChoice& choice, const SurveyForm& form,
                 bool withSamples = false);
    [[nodiscard]] bool WritePdf(const std::filesystem::path& path, const ReportChoice& choice,
                                const SurveyForm& form, std::string* error);

    // The choice the Report dialog opens with (the last one made), and the fields the Survey
    // Fields dialog opens with for the recording shown (the last ones entered for it, at first
    // its test name as the title).
    [[nodiscard]] const ReportChoice& LastChoice() const { return choice_; }
    [[nodiscard]] SurveyForm FormForRecording() const;
    // A new recording is shown: its fields start afresh, and it is no longer one from the
    // archive.
    void ForgetRecording();
    // The recording shown came from the archive: the report takes its survey fields (kept, and
    // edited, in the Archive view), marks, SHA-256 and trail from there, as tessaro-cli report
    // archive:ID does.
    void SetArchivedSource(archive::ArchivedSource source);
    [[nodiscard]] const std::optional<archive::ArchivedSource>& ArchivedSource() const {
        return archived_;
    }

private:
    // The two dialogs; none when the user cancels one. `pdf`: the paper is asked too.
    [[nodiscard]] bool Ask(bool pdf, ReportChoice& choice, SurveyForm& form);
    // The survey report's inputs for the recording shown. None (after saying why) when the user
    // will not have it: marks beside the file that cannot be read, and no report without them.
    [[nodiscard]] std::unique_ptr<SurveyReport> Build(const ReportChoice& choice,
                                                      const SurveyForm& form);
    [[nodiscard]] bool RecordShown() const;

    CDataView& view_;
    ViewHost& host_;
    ReportChoice choice_;
    std::optional<SurveyForm> form_;  // entered for the recording shown
    std::optional<archive::ArchivedSource> archived_;
    QString pdfPath_;  // the last Save Report As name
};

}  // namespace tessaro
