// The Record view's way out: the lists into a workbook or a text file, the trend onto the
// clipboard.
#include <filesystem>
#include <string>

#include <QClipboard>
#include <QGuiApplication>
#include <QPixmap>

#include "chart/trend_wave.h"
#include "protocol/command_workflows.h"
#include "record_view/data_view.h"
#include "record_view/export_name.h"
#include "record_view/record_list_model.h"
#include "report/export_format.h"
#include "report/param_rows.h"
#include "widgets/app_state.h"
#include "widgets/file_names.h"
#include "widgets/prompter.h"
#include "widgets/view_host.h"

namespace tessaro {

namespace {

// A message with the path in place of its one "%s".
QString WithPath(const char* format, const QString& path) {
    QString text = QString::fromUtf8(format);
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        text.replace(at, 2, path);
    return text;
}

// The types offered beside the name, and the format each stands for.
struct ExportChoice {
    const char* filter;
    ExportFormat format;
};
constexpr ExportChoice kExportChoices[] = {
    {"Excel File(*.xlsx)", ExportFormat::Workbook},
    {"Text File(*.txt)", ExportFormat::Text},
    {"CSV File(*.csv)", ExportFormat::Csv},
};

ExportFormat FormatOf(const QString& filter) {
    for (const ExportChoice& choice : kExportChoices) {
        if (filter == QLatin1String(choice.filter))
            return choice.format;
    }
    return ExportFormat::None;
}

QString FilterOf(ExportFormat format) {
    for (const ExportChoice& choice : kExportChoices) {
        if (choice.format == format)
            return QString::fromLatin1(choice.filter);
    }
    return QString::fromLatin1(kExportChoices[0].filter);
}

}  // namespace

bool CDataView::CanExport() const {
    return RecordLoaded();
}

void CDataView::OnExport() {
    if (!RecordLoaded())
        return;
    if (exportPath.isEmpty()) {
        exportPath = ProposedExportName(FromNativeString(host_.App().RecFolder),
                                        FromNativeString(host_.RecordFilePath()));
    }
    Prompter::FileRequest request;
    request.fileName = exportPath;
    for (const ExportChoice& choice : kExportChoices)
        request.filters << QString::fromLatin1(choice.filter);
    // The type shown first is that of the name proposed. No default suffix: the type the user
    // picks decides the extension of a name typed without one.
    request.selectedFilter =
        FilterOf(ExportTargetOf(ToFsPath(exportPath), ExportFormat::Workbook).format);
    Prompter& prompter = host_.GetPrompter();
    const auto answer = prompter.SaveFileName(request);
    if (!answer)
        return;
    const QString chosen = answer->path.trimmed();
    const QString filter =
        answer->selectedFilter.isEmpty() ? request.selectedFilter : answer->selectedFilter;
    const ExportTarget target = ExportTargetOf(ToFsPath(chosen), FormatOf(filter));
    exportPath = FromFsPath(target.path);
    // The dialog asked about replacing the name it returned, not the one trimmed or completed
    // here.
    if (NeedsReplaceQuestion(ToFsPath(answer->path), target.path) &&
        !prompter.Question(WithPath(kReplace, DisplayFileName(exportPath)))) {
        return;
    }

    // Exactly what the two lists show: the rows the last browse let through.
    const ListTable params = ParamTable(&recordParam, deviceType, ParamListKind::Record);
    std::string error;
    if (ExportLists(target.path, target.format, params, recordModel_->Table(), &error, {},
                    shownExtras_)) {
        prompter.Information(WithPath(kExported, DisplayFileName(exportPath)));
        return;
    }
    // What went wrong first, as the spreadsheet driver's report did, then that it failed.
    if (!error.empty())
        prompter.Warning(QString::fromStdString(error));
    prompter.Warning(WithPath(kExportFailed, DisplayFileName(exportPath)));
}

void CDataView::OnCopyTrend() {
    // The chart as drawn on the screen, the size of its window.
    const QPixmap picture = Chart().grab();
    if (picture.isNull())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(picture.toImage());
}

}  // namespace tessaro
