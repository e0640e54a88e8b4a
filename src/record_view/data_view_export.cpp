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

}  // namespace

bool CDataView::CanExport() const {
    return RecordLoaded();
}

void CDataView::OnExport() {
    if (!RecordLoaded())
        return;
    if (exportPath.isEmpty()) {
        exportPath = ProposedExportName(QString::fromStdString(host_.App().RecFolder),
                                        QString::fromStdString(host_.RecordFilePath()));
    }
    Prompter::FileRequest request;
    request.fileName = exportPath;
    request.filters = {QStringLiteral("Excel File(*.xlsx)"), QStringLiteral("Text File(*.txt)"),
                       QStringLiteral("CSV File(*.csv)")};
    request.defaultSuffix = QStringLiteral("xlsx");
    Prompter& prompter = host_.GetPrompter();
    const auto answer = prompter.SaveFileName(request);
    if (!answer)
        return;
    exportPath = answer->path.trimmed();

    const std::filesystem::path path(exportPath.toStdU16String());
    const ExportFormat format = ExportFormatOf(path);
    if (format == ExportFormat::None)
        return;  // a name without an extension is not exported
    // Exactly what the two lists show: the rows the last browse let through.
    const ListTable params = ParamTable(&recordParam, deviceType, ParamListKind::Record);
    std::string error;
    if (ExportLists(path, format, params, recordModel_->Table(), &error)) {
        prompter.Information(WithPath(kExported, exportPath));
        return;
    }
    // The workbook writer says what went wrong, as the spreadsheet driver's report did.
    if (format == ExportFormat::Workbook && !error.empty())
        prompter.Warning(QString::fromStdString(error));
    prompter.Warning(WithPath(kExportFailed, exportPath));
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
