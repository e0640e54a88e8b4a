#pragma once

#include <QWidget>

class QToolButton;

namespace tessaro {

// An up-down control: two small arrow buttons beside a number box. It keeps no number of its
// own; each press (repeated while held) reports a step of +1 (up) or -1 (down) and the owner
// moves the number in its box.
class SpinButtons : public QWidget {
    Q_OBJECT

public:
    // `name` is the accessible name of the box the buttons step ("Days").
    explicit SpinButtons(const QString& name, QWidget* parent = nullptr);

    [[nodiscard]] QToolButton* UpButton() const { return up_; }
    [[nodiscard]] QToolButton* DownButton() const { return down_; }

Q_SIGNALS:
    void Stepped(int step);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace tessaro
