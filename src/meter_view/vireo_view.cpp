#include "meter_view/vireo_view.h"

#include "widgets/view_host.h"

namespace tessaro {

CVireoView::CVireoView(ViewHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setWindowTitle(QStringLiteral("Meter"));
    setAccessibleName(QStringLiteral("Meter"));
}

CVireoView::~CVireoView() = default;

void CVireoView::UpdataControl() {}

void CVireoView::RefreshDisp() {}

void CVireoView::FillParamList(WorkflowUi::ParamList, const MeterParam*) {}

}  // namespace tessaro
