#include "dialogs/dlg_wait_info.h"

namespace tessaro {

CDlgWaitInfo::CDlgWaitInfo(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    hide();
}

CDlgWaitInfo::~CDlgWaitInfo() = default;

void CDlgWaitInfo::CenterOver(QWidget*) {}

void CDlgWaitInfo::Begin(std::int32_t newRange) {
    position = 0;
    range = newRange;
    closing = 0;
}

void CDlgWaitInfo::DrawContent(QPainter*) {}

}  // namespace tessaro
