#pragma once

#include <memory>

#include <QObject>
#include <QString>

class QLabel;
class QPixmap;
class QStatusBar;
class QTimer;

namespace tessaro {

class LockKeyState;

// The panes of the main frame's status bar, in order: the message pane ("Ready" when idle, a
// command's prompt while its menu item or button is under the mouse), the link pane (lamp and
// text), and Caps Lock, Num Lock and Scroll Lock where the platform reports those keys.
class StatusPanes : public QObject {
    Q_OBJECT

public:
    static const QString kReady;

    explicit StatusPanes(QStatusBar& bar);
    ~StatusPanes() override;

    void SetLinkText(const QString& text);
    void SetLinkLamp(const QPixmap& lamp);
    [[nodiscard]] QString LinkText() const;
    [[nodiscard]] QString Message() const;
    [[nodiscard]] bool HasLockPanes() const { return caps_ != nullptr; }
    // Re-reads the lock keys (also done on a timer).
    void UpdateLockKeys();

private:
    QStatusBar& bar_;
    QLabel* message_ = nullptr;
    QLabel* lamp_ = nullptr;
    QLabel* link_ = nullptr;
    QLabel* caps_ = nullptr;
    QLabel* num_ = nullptr;
    QLabel* scroll_ = nullptr;
    std::unique_ptr<LockKeyState> locks_;
    QTimer* lockTimer_ = nullptr;
};

}  // namespace tessaro
