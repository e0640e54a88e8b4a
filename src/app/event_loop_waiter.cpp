#include "app/event_loop_waiter.h"

#include <QEventLoop>
#include <QMetaObject>

namespace tessaro {

void EventLoopWaiter::WaitUntil(const std::function<bool()>& finished) {
    while (!finished()) {
        QEventLoop loop;
        loops_.push_back(&loop);
        // A wake between the check above and exec() is queued to this thread, so exec() sees it.
        loop.exec();
        loops_.pop_back();
    }
}

void EventLoopWaiter::Wake() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A waiter further out whose call finished while an inner one waits returns once the
            // inner one has: each loop checks its own call when it ends.
            for (QEventLoop* loop : loops_)
                loop->quit();
        },
        Qt::QueuedConnection);
}

}  // namespace tessaro
