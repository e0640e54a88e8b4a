/*
 * Waits by running a nested event loop that a single-shot timer quits; zero returns at once.
 */
#include "app/event_loop_clock.h"

#include <QEventLoop>
#include <QTimer>

namespace tessaro {

void EventLoopClock::SleepMs(std::uint32_t ms) {
    if (ms == 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace tessaro
