#include "record_view/data_view_export.h"

#include <filesystem>
#include <optional>
#include <string>

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

#include "chart/trend_wave.h"
#include "model/current_recording.h"
#include "record_view/data_view.h"
#include "record_view/export_name.h"
#include "record_view/record_list_model.h"
#include "record_view/record_view_marks.h"
#include "record_view/record_view_model.h"
#include "render/record_pictures.h"
#include "render/record_report.h"
#include "report/export_format.h"
#include "report/param_rows.h"
#include "report/record_list.h"
#include "report/survey_campaign.h"
#include "report/survey_export.h"
#include "ui_base/app_state.h"
#include "ui_base/file_names.h"
#include "ui_base/view_host.h"
#include "widgets/prompter.h"

namespace tessaro {

namespace {

// The types offered beside the name, and the format each stands for.
struct ExportChoice {
    const char* filter;
    ExportFormat format;
};
// The order here is the order in the dialog, and the first entry is what FilterOf falls back to.
// The texts are compared whole, so the dialog has to hand back exactly what it was given.
constexpr ExportChoice kExportChoices[] = {
    {"Excel File(*.xlsx)", ExportFormat::Workbook},
    {"Text File(*.txt)", ExportFormat::Text},
    {"CSV File(*.csv)", ExportFormat::Csv},
};

// Turns the type picked in the dialog back into a format. Text that matches no entry in full, an
// empty one included, gives None.
ExportFormat FormatOf(const QString& filter) {
    for (const ExportChoice& choice : kExportChoices) {
        if (filter == QLatin1String(choice.filter))
            return choice.format;
    }
    return ExportFormat::None;
}

// The reverse of FormatOf. A format that is not in the table gets the workbook's filter, so the
// preselected type is one of those offered.
QString FilterOf(ExportFormat format) {
    for (const ExportChoice& choice : kExportChoices) {
        if (choice.format == format)
            return QString::fromLatin1(choice.filter);
    }
    return QString::fromLatin1(kExportChoices[0].filter);
}

}  // namespace

DataViewExport::DataViewExport(CDataView& view, ViewHost& host) : view_(view), host_(host) {}

bool DataViewExport::RecordLoaded() const {
    return view_.RecordLoaded();
}

ExportExtras DataViewExport::ExtrasShown() const {
    // The statistics shown, and the survey sheets and mark rows tessaro-cli export writes: of
    // the campaign shown (every recording), else of the recording, within the browse.
    ExportExtras extras = view_.ShownExtras();
    std::optional<Campaign> campaign;
    if (const Campaign* shown = view_.ShownCampaign(); shown != nullptr) {
        campaign = *shown;
    } else if (const RecordData* record = view_.ShownRecord(); record != nullptr) {
        CampaignResult joined = BuildCampaign({{"shown", record}});
        campaign = std::move(joined.campaign);
    }
    if (!campaign)
        return extras;
    if (const auto& bounds = view_.Model().ShownBounds())
        KeepBetween(*campaign, bounds->from, bounds->to);
    AddSurveySheets(extras, *campaign, view_.Marks().Marks());
    return extras;
}

bool DataViewExport::CanExport() const {
    return RecordLoaded();
}

void DataViewExport::OnExport() {
    if (!RecordLoaded())
        return;
    if (exportPath.isEmpty()) {
        exportPath = ProposedExportName(FromNativeString(host_.App().RecFolder),
                                        FromNativeString(host_.Recording().Path()));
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
        !prompter.Question(WithPath(CDataView::kReplace, DisplayFileName(exportPath)))) {
        return;
    }

    // Exactly what the two lists show: the rows the last browse let through.
    const MeterParam recordParam =
        view_.ShownRecord() != nullptr ? view_.ShownRecord()->header.Param() : MeterParam{};
    const ListTable params = ParamTable(&recordParam, view_.DeviceType(), ParamListKind::Record);
    std::string error;
    if (ExportLists(target.path, target.format, params, view_.RecordModel().Table(), &error, {},
                    ExtrasShown())) {
        prompter.Information(WithPath(CDataView::kExported, DisplayFileName(exportPath)));
        return;
    }
    // What went wrong first, as the spreadsheet driver's report did, then that it failed.
    if (!error.empty())
        prompter.Warning(QString::fromStdString(error));
    prompter.Warning(WithPath(CDataView::kExportFailed, DisplayFileName(exportPath)));
}

void DataViewExport::OnCopyTrend() {
    // The chart as it stands on the screen, the size of its window: the points, X window and
    // value range shown, in the chart's colours, drawn afresh at the screen's pixel density.
    if (view_.ShownRecord() == nullptr)
        return;
    const CTrendWave& c = view_.Chart();
    const RecordViewModel& model = view_.Model();
    const Campaign* campaign = view_.ShownCampaign();
    RecordTrend trend =
        ShownTrendOf(*view_.ShownRecord(), campaign, model.ShownBounds(), model.FilterText());
    TrendContent& content = trend.content;
    // A campaign's picture holds a point without value at each gap the chart breaks at instead:
    // the window shown starts as many points further on as there are gaps before it.
    float start = c.ViewStart();
    if (campaign != nullptr) {
        const std::vector<int> breaks = FillCampaignRows(*campaign, model.ShownBounds()).breaks;
        const float first = c.ViewStart();
        for (const int at : breaks) {
            if (at > 0 && static_cast<float>(at) <= first)
                start += 1;
        }
    }
    content.viewStart = start;
    content.viewWidth = c.ViewWidth();
    const TrendAxes axes = model.ShownAxes(trend.rows.RowsShown());
    content.xTickStep = axes.xTickStep;
    content.yMin = axes.yMin;
    content.yMax = axes.yMax;
    content.yTickStep = axes.yTickStep;
    const qreal ratio = c.devicePixelRatioF();
    QImage picture = TrendPicture(std::move(content), TrendLook::Screen).ToImage(c.size(), ratio);
    picture.setDevicePixelRatio(ratio);
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(picture);
}

namespace {

struct PictureChoice {
    const char* filter;
    PictureFormat format;
    // With its leading dot, since it is appended directly to the name.
    const char* extension;
};
// The first entry, PNG, is the default wherever neither the name nor the picked type decides.
constexpr PictureChoice kPictureChoices[] = {
    {"PNG Picture(*.png)", PictureFormat::Png, ".png"},
    {"SVG Picture(*.svg)", PictureFormat::Svg, ".svg"},
    {"PDF Document(*.pdf)", PictureFormat::Pdf, ".pdf"},
};

}  // namespace

void DataViewExport::OnSaveTrendAs() {
    if (!RecordLoaded() || view_.ShownRecord() == nullptr)
        return;
    if (trendPath_.isEmpty()) {
        const QString proposed = ProposedExportName(FromNativeString(host_.App().RecFolder),
                                                    FromNativeString(host_.Recording().Path()));
        trendPath_ = QFileInfo(proposed).path() + QDir::separator() +
                     QFileInfo(proposed).completeBaseName() + QStringLiteral(".png");
    }
    Prompter::FileRequest request;
    request.fileName = trendPath_;
    for (const PictureChoice& choice : kPictureChoices)
        request.filters << QString::fromLatin1(choice.filter);
    request.selectedFilter = request.filters.front();
    for (const PictureChoice& choice : kPictureChoices) {
        if (PictureFormatOf(ToFsPath(trendPath_)) == choice.format)
            request.selectedFilter = QString::fromLatin1(choice.filter);
    }
    Prompter& prompter = host_.GetPrompter();
    const auto answer = prompter.SaveFileName(request);
    if (!answer)
        return;
    QString chosen = answer->path.trimmed();
    if (chosen.isEmpty())
        return;
    // A name without a picture extension takes the one of the type picked.
    PictureFormat format = PictureFormatOf(ToFsPath(chosen));
    if (format == PictureFormat::None) {
        const QString filter =
            answer->selectedFilter.isEmpty() ? request.selectedFilter : answer->selectedFilter;
        const PictureChoice* picked = &kPictureChoices[0];
        for (const PictureChoice& choice : kPictureChoices) {
            if (filter == QLatin1String(choice.filter))
                picked = &choice;
        }
        chosen += QLatin1String(picked->extension);
        format = picked->format;
        // The dialog asked about replacing the name it returned, not the one completed here.
        if (QFileInfo::exists(chosen) &&
            !prompter.Question(WithPath(CDataView::kReplace, DisplayFileName(chosen))))
            return;
    }
    trendPath_ = chosen;

    RecordTrend trend = ShownTrendOf(*view_.ShownRecord(), view_.ShownCampaign(),
                                     view_.Model().ShownBounds(), view_.Model().FilterText());
    std::string error;
    if (WriteTrendPicture(TrendPicture(std::move(trend.content)), ToFsPath(chosen), format,
                          &error)) {
        prompter.Information(WithPath(CDataView::kExported, DisplayFileName(chosen)));
        return;
    }
    if (!error.empty())
        prompter.Warning(QString::fromStdString(error));
    prompter.Warning(WithPath(CDataView::kExportFailed, DisplayFileName(chosen)));
}

bool DataViewExport::PrintReport(QPrinter& printer, bool withSamples) {
    if (view_.ShownRecord() == nullptr)
        return false;
    const RecordReport report =
        RecordReportOf(*view_.ShownRecord(), view_.ShownCampaign(), view_.Model().ShownBounds(),
                       view_.Model().FilterText(), withSamples);
    printer.setDocName(report.title);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    PaintReport(painter, printer, report);
    return painter.end();
}

}  // namespace tessaro
