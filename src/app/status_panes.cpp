#include "app/status_panes.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>

#include "app/lock_key_state.h"

namespace tessaro {

const QString StatusPanes::kReady = QStringLiteral("Ready");

namespace {

// A pane is heard as the text it shows ("CAP", or nothing while the key is off); what the pane
// is for goes into its description, which does not replace the text.
QLabel* Pane(QStatusBar& bar, const QString& role, const QString& widest) {
    auto* label = new QLabel(&bar);
    label->setAccessibleDescription(role);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(widest) + 10);
    return label;
}

}  // namespace

StatusPanes::StatusPanes(QStatusBar& bar)
    : QObject(&bar), bar_(bar), locks_(std::make_unique<LockKeyState>()) {
    bar.setAccessibleName(QStringLiteral("Status Bar"));

    // A normal widget: a command's prompt (a temporary message) covers it and it comes back.
    message_ = new QLabel(kReady, &bar);
    message_->setAccessibleDescription(QStringLiteral("Message"));
    bar.addWidget(message_, 1);

    auto* linkPane = new QWidget(&bar);
    linkPane->setAccessibleName(QStringLiteral("Link"));
    auto* layout = new QHBoxLayout(linkPane);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    lamp_ = new QLabel(linkPane);
    lamp_->setFixedSize(16, 16);
    lamp_->setAccessibleName(QStringLiteral("Link lamp"));
    link_ = new QLabel(linkPane);
    link_->setAccessibleDescription(QStringLiteral("Link state"));
    // Wide enough for the longest link text, so the pane does not jump as the text changes.
    link_->setMinimumWidth(QFontMetrics(link_->font())
                               .horizontalAdvance(QStringLiteral("Meter:Connected<Disconnected>")) +
                           8);
    layout->addWidget(lamp_);
    layout->addWidget(link_);
    bar.addPermanentWidget(linkPane);

    if (locks_->Available()) {
        caps_ = Pane(bar, QStringLiteral("Caps Lock"), QStringLiteral("SCRL"));
        num_ = Pane(bar, QStringLiteral("Num Lock"), QStringLiteral("SCRL"));
        scroll_ = Pane(bar, QStringLiteral("Scroll Lock"), QStringLiteral("SCRL"));
        bar.addPermanentWidget(caps_);
        bar.addPermanentWidget(num_);
        bar.addPermanentWidget(scroll_);
        lockTimer_ = new QTimer(this);
        lockTimer_->setInterval(250);
        connect(lockTimer_, &QTimer::timeout, this, &StatusPanes::UpdateLockKeys);
        lockTimer_->start();
        UpdateLockKeys();
    }
}

StatusPanes::~StatusPanes() = default;

void StatusPanes::SetLinkText(const QString& text) {
    link_->setText(text);
}

void StatusPanes::SetLinkLamp(const QPixmap& lamp) {
    lamp_->setPixmap(lamp);
}

QString StatusPanes::LinkText() const {
    return link_->text();
}

QString StatusPanes::Message() const {
    const QString temporary = bar_.currentMessage();
    return temporary.isEmpty() ? message_->text() : temporary;
}

void StatusPanes::UpdateLockKeys() {
    if (caps_ == nullptr)
        return;
    const auto keys = locks_->Read();
    if (!keys)
        return;
    caps_->setText(keys->caps ? QStringLiteral("CAP") : QString());
    num_->setText(keys->num ? QStringLiteral("NUM") : QString());
    scroll_->setText(keys->scroll ? QStringLiteral("SCRL") : QString());
}

}  // namespace tessaro
