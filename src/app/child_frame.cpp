#include "app/child_frame.h"

#include <QCloseEvent>

#include "widgets/prompter.h"

namespace tessaro {

CChildFrame::CChildFrame(Kind kind, QWidget* view, Prompter& prompter, std::function<void()> hide)
    : kind_(kind), prompter_(prompter), hide_(std::move(hide)) {
    setWidget(view);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(view->windowTitle());
    setAccessibleName(view->windowTitle());
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    // The frame is never destroyed by a close: the views live as long as the main frame.
    event->ignore();
    if (kind_ == Kind::Meter) {
        prompter_.Warning(QStringLiteral("Cannot close this window!"));
        return;
    }
    if (hide_)
        hide_();
}

}  // namespace tessaro
