/*
 * Builds two arrow buttons inside one widget, turns their clicks into a signed step signal and
 * shares the widget's height between them on each resize.
 */
#include "record_view/spin_buttons.h"

#include <QToolButton>

namespace tessaro {

namespace {

QToolButton* MakeArrow(Qt::ArrowType arrow, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // Keeps the arrows out of the Tab order and off the keyboard focus.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(name);
    return button;
}

}  // namespace

SpinButtons::SpinButtons(const QString& name, QWidget* parent)
    : QWidget(parent),
      up_(MakeArrow(Qt::UpArrow, name + QStringLiteral(" up"), this)),
      down_(MakeArrow(Qt::DownArrow, name + QStringLiteral(" down"), this)) {
    setAccessibleName(name);
    connect(up_, &QToolButton::clicked, this, [this] { Q_EMIT Stepped(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Q_EMIT Stepped(-1); });
}

void SpinButtons::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int upHeight = height() / 2;
    up_->setGeometry(0, 0, width(), upHeight);
    // The lower button takes the remainder, so an odd height leaves no gap: 21 pixels split into
    // 10 and 11.
    down_->setGeometry(0, upHeight, width(), height() - upHeight);
}

}  // namespace tessaro
