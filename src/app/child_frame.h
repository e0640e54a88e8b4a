#pragma once

#include <functional>

#include <QMdiSubWindow>

namespace tessaro {

class Prompter;

// The tab that frames one view. The Meter view's tab cannot be closed; closing the Record or
// Archive view's tab only hides it (the view lives on and comes back with its View command).
class CChildFrame : public QMdiSubWindow {
    Q_OBJECT

public:
    enum class Kind { Meter, Record, Archive };

    // `hide` takes the tab out of the tab row when the Record view's tab is closed.
    CChildFrame(Kind kind, QWidget* view, Prompter& prompter, std::function<void()> hide);

    [[nodiscard]] Kind ViewKind() const { return kind_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Kind kind_;
    Prompter& prompter_;
    std::function<void()> hide_;
};

}  // namespace tessaro
