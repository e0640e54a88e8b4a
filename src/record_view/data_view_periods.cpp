// The Record view's hook to its periods and days window: the button that opens it and where
// its samples come from.
#include <filesystem>

#include <QGroupBox>
#include <QPushButton>

#include "model/current_recording.h"
#include "record_view/data_view.h"
#include "record_view/data_view_form.h"
#include "record_view/periods_pane.h"
#include "record_view/record_view_marks.h"
#include "report/survey_campaign.h"
#include "ui_base/view_host.h"

namespace tessaro {

void CDataView::SetupPeriodsPane() {
    periods_ = new PeriodsPane(this);
    // The whole recording or campaign, as tessaro-cli periods and days list it.
    periods_->SetSource([this]() -> std::optional<Campaign> {
        if (campaign_ != nullptr)
            return *campaign_;
        const RecordData* record = ShownRecord();
        if (record == nullptr)
            return std::nullopt;
        const std::string& path = host_.Recording().Path();
        CampaignResult joined =
            BuildCampaign({{path.empty() ? std::string("not saved")
                                         : std::filesystem::path(path).filename().string(),
                            record}});
        return std::move(joined.campaign);
    });
    periods_->SourceChanged(marks_->Marks());

    // At the foot of the side panel's group, below the legend: the group and the page grow by
    // the button's row, and the page scrolls when the view is short.
    const FormUnits& u = form_.units;
    QWidget* page = form_.sidePage;
    QWidget* group = form_.browseGroup;
    auto* open = new QPushButton(QStringLiteral("Periods and Days..."), page);
    open->setObjectName(QStringLiteral("periodsButton"));
    open->setAccessibleName(QStringLiteral("Periods and Days..."));
    const int top = group->geometry().bottom() - u.Y(6);
    open->setGeometry(group->x() + u.X(6), top, group->width() - u.X(12), u.Y(15));
    group->resize(group->width(), group->height() + u.Y(15));
    page->resize(page->width(), page->height() + u.Y(15));
    open->show();
    connect(open, &QPushButton::clicked, this, [this] {
        periods_->show();
        periods_->raise();
        periods_->activateWindow();
    });
}

}  // namespace tessaro
