#include "record_view/data_view.h"

#include "protocol/command_workflows.h"
#include "widgets/view_host.h"

namespace tessaro {

CDataView::CDataView(ViewHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setWindowTitle(QStringLiteral("Record"));
    setAccessibleName(QStringLiteral("Record"));
}

CDataView::~CDataView() = default;

void CDataView::LoadRecord(const RecordData*) {}

void CDataView::OnExport() {}

void CDataView::OnCopyTrend() {}

bool CDataView::CanExport() const {
    return host_.Workflows().RecordLoaded();
}

}  // namespace tessaro
