#include "dialogs/dlg_wait_info.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

#include "chart/gdi_canvas.h"
#include "widgets/form_units.h"

namespace tessaro {

namespace {

// Form 326: the client area and the bar along its bottom, in dialog units.
constexpr int kFormWidth = 172;
constexpr int kFormHeight = 50;
constexpr int kBarTop = 37;
constexpr int kBarHeight = 13;
constexpr int kBorder = 1;

constexpr ColorRef kBarColor = Rgb(192, 192, 210);
constexpr ColorRef kLineColors[2] = {Rgb(200, 0, 220), Rgb(0, 0, 220)};
constexpr ColorRef kFirstRule = Rgb(110, 0, 255);
constexpr ColorRef kSecondRule = Rgb(155, 155, 255);

// Row i of the gradient; the components wrap past 255 rows as bytes do.
constexpr ColorRef GradientColor(int i) {
    return Rgb((255 - 2 * i) & 0xff, (255 - i) & 0xff, 255);
}

bool IsMouseInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
    }
}

}  // namespace

CDlgWaitInfo::CDlgWaitInfo(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      font_(std::make_unique<GdiFont>(QStringLiteral("宋体"), 8, 16, 400, 0)) {
    setAccessibleName(QStringLiteral("Download progress"));
    setFont(FormUnits::SansSerifFormFont());
    progress_ = new QProgressBar(this);
    progress_->setAccessibleName(QStringLiteral("Download progress"));
    progress_->setTextVisible(false);
    progress_->setRange(0, 0);
    progress_->setValue(0);
    // The bar keeps its colour while the owner is disabled.
    QPalette palette = progress_->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Highlight, ToQColor(kBarColor));
    progress_->setPalette(palette);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &CDlgWaitInfo::OnTimer);
    LayOut(FormUnits(font()));
    hide();
}

CDlgWaitInfo::~CDlgWaitInfo() {
    ReleaseCapture();
    RestoreCursor();
}

void CDlgWaitInfo::LayOut(const FormUnits& units) {
    const QRect client = units.Rect(0, 0, kFormWidth, kFormHeight);
    setFixedSize(client.width() + 2 * kBorder, client.height() + 2 * kBorder);
    progress_->setGeometry(
        units.Rect(0, kBarTop, kFormWidth, kBarHeight).translated(kBorder, kBorder));
    buffer_ = QImage(client.size(), QImage::Format_RGB32);
    buffer_.fill(palette().color(QPalette::Window));
}

QRect CDlgWaitInfo::ClientRect() const {
    return rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
}

void CDlgWaitInfo::CenterOver(QWidget* window) {
    QRect over;
    if (window != nullptr) {
        over = window->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        over = screen->geometry();
    }
    // Right and bottom edges lie just outside, as the halving expects.
    const int right = over.left() + over.width();
    const int bottom = over.top() + over.height();
    move((over.left() + right) / 2 - width() / 2, (over.top() + bottom) / 2 - height() / 2);
    // Above the window it is centred over; a hidden window comes up on top when it is shown.
    if (isVisible())
        raise();
}

void CDlgWaitInfo::Begin(std::int32_t newRange) {
    if (QWidget* owner = parentWidget())
        owner->setEnabled(false);
    timer_.stop();
    SetWaitCursor();
    if (!captured_)
        TakeCapture();
    position = 0;
    range = newRange;
    closing = 0;
    timer_.start(kOpenPeriodMs);
    // The bar counts in 16 bits; `range` keeps the full value for the close test.
    progress_->setRange(0, static_cast<int>(static_cast<std::uint32_t>(range) & 0xffff));
    progress_->setValue(0);
}

void CDlgWaitInfo::Step(const QString& line2, std::int32_t newPosition) {
    lines[1] = line2;
    position = newPosition;
    DrawContent();
}

void CDlgWaitInfo::SyncProgressBar() {
    // A position past the end fills the bar; QProgressBar would ignore it.
    const int value =
        std::clamp<std::int32_t>(position, progress_->minimum(), progress_->maximum());
    if (progress_->value() != value)
        progress_->setValue(value);
}

void CDlgWaitInfo::DrawContent(QPainter* surface) {
    if (surface != nullptr) {
        if (lineCount <= 0)
            return;
        Render();
        surface->drawImage(ClientRect().topLeft(), buffer_);
        return;
    }
    SyncProgressBar();
    if (isVisible()) {
        // Paints the window and its bar now, through paintEvent, with no event loop running.
        repaint();
    } else {
        Render();
    }
}

void CDlgWaitInfo::Render() {
    const int count = std::min(lineCount, 2);
    if (count <= 0 || buffer_.isNull())
        return;
    GdiCanvas canvas(buffer_);
    const int left = 0;
    const int top = 0;
    const int right = buffer_.width();
    const int bottom = buffer_.height();
    // The painted area ends where the bar begins, less one row.
    const int b = bottom - progress_->height() + 1;
    for (int i = 0; i < b - top; ++i)
        canvas.FillRect({left, top + i, right, top + i + 1}, GradientColor(i));

    const int lineHeight = (b - top - 10) / count;
    const int rest = (b - top - 10) % count;
    int y = rest / 2 + 4;
    for (int j = 0; j < count; ++j) {
        canvas.DrawText(lines[j].left(kMaxLineChars), {left, y, right, y + lineHeight},
                        Qt::AlignCenter, *font_, kLineColors[j]);
        if (j == 0) {
            canvas.FillRect({left, y + lineHeight + 2, right, y + lineHeight + 3}, kFirstRule);
            canvas.FillRect({left, y + lineHeight + 3, right, y + lineHeight + 4}, kSecondRule);
            y += lineHeight + 6;
        } else {
            y += lineHeight;
        }
    }
}

void CDlgWaitInfo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The one-pixel border of a bordered pop-up.
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    DrawContent(&painter);
}

void CDlgWaitInfo::changeEvent(QEvent* event) {
    // Disabling the owner disables its child windows in Qt; this window belongs to the transfer,
    // not to the owner's input, so it stays enabled unless it is disabled itself.
    if (event->type() == QEvent::EnabledChange && !isEnabled() &&
        !testAttribute(Qt::WA_ForceDisabled)) {
        setEnabled(true);
    }
    QWidget::changeEvent(event);
}

void CDlgWaitInfo::OnTimer() {
    if (closing == 0) {
        if (!captured_) {
            TakeCapture();
            SetWaitCursor();
        }
        if (range != 0 && position >= range) {
            closing = 1;
            timer_.start(kClosePeriodMs);
        }
        return;
    }
    ReleaseCapture();
    hide();
    timer_.stop();
    RestoreCursor();
    if (QWidget* owner = parentWidget()) {
        owner->setEnabled(true);
        owner->setFocus();
    }
    range = 0;
    position = 0;
    closing = 0;
}

// The capture holds back mouse clicks meant for the program's other windows. It is kept within
// the program: a pointer grab on the display would lock the whole desktop if a transfer hung.
void CDlgWaitInfo::TakeCapture() {
    if (captured_)
        return;
    qApp->installEventFilter(this);
    captured_ = true;
}

void CDlgWaitInfo::ReleaseCapture() {
    if (!captured_)
        return;
    qApp->removeEventFilter(this);
    captured_ = false;
}

bool CDlgWaitInfo::eventFilter(QObject* watched, QEvent* event) {
    if (captured_ && IsMouseInput(event->type())) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->window() != this)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CDlgWaitInfo::SetWaitCursor() {
    if (cursorSet_)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    cursorSet_ = true;
}

void CDlgWaitInfo::RestoreCursor() {
    if (!cursorSet_)
        return;
    QGuiApplication::restoreOverrideCursor();
    cursorSet_ = false;
}

}  // namespace tessaro
