#pragma once

#include <functional>
#include <vector>

#include <QObject>

#include "link/worker_transport.h"

class QEventLoop;

namespace tessaro {

// Waits for a call on the link's worker by turning the event loop: the windows repaint, menus
// open and timers run meanwhile. Whatever the window does while it waits must not start another
// call of its own; the instrument controller holds its commands, polls and device events back
// until the link is free again.
class EventLoopWaiter final : public QObject, public CallWaiter {
    Q_OBJECT

public:
    void WaitUntil(const std::function<bool()>& finished) override;
    // From the worker: every waiting loop looks at its call again.
    void Wake() override;

private:
    // The loops now waiting, innermost last; only touched on the window's thread.
    std::vector<QEventLoop*> loops_;
};

}  // namespace tessaro
