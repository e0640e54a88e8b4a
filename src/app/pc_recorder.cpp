/*
 * Turns polls taken on the window's thread into queued calls on a worker object, which feeds the
 * recorder and its archive writer on a second thread. Start builds the thread and the worker, Stop
 * drains and removes both, and while worker_ is null the Take calls post nothing. The elapsed
 * clock and the reading count stay on the window's side and go into the calls as copies. Messages
 * come back through a queued signal.
 */
#include "app/pc_recorder.h"

#include <QThread>
#include <QTimer>

#include "archive/archive_store.h"
#include "monitor/live_archive_writer.h"
#include "monitor/live_recorder.h"
#include "monitor/live_spool.h"

namespace tessaro {

// The writing side: the recorder and its writer, on the recorder's thread.
class PcRecorderWorker : public QObject {
    Q_OBJECT

public:
    PcRecorderWorker(const PcRecorder::Target& target, LiveRecorder::Settings settings,
                     const std::string& spoolName)
        : writer_(
              [url = target.url] { return archive::OpenArchive(url, archive::OpenMode::Create); },
              target.spoolFolder, spoolName),
          recorder_(writer_, std::move(settings)) {}

    LiveRecorder& Recorder() { return recorder_; }
    // On the recorder's thread: what waits is committed within 10 s even when the polls stop.
    void StartFlushing() {
        // Created here and not in the constructor, because a QTimer has to be started on the
        // thread it lives in.
        flush_ = new QTimer(this);
        connect(flush_, &QTimer::timeout, this, [this] {
            recorder_.Flush();
            Tell();
        });
        flush_->start(kFlushMs);
    }
    void Tell() {
        for (const std::string& message : writer_.TakeMessages())
            Q_EMIT Message(QString::fromStdString(message));
    }
    void Finish() {
        // Close, then one more Retry, then the count, so the message reports only what is left
        // after the last attempt.
        recorder_.Close();
        writer_.Retry();
        if (writer_.Waiting() > 0) {
            Q_EMIT Message(tr("Archive: %1 entries of the live recording wait in %2; they are sent "
                              "when the archive answers again")
                               .arg(writer_.Waiting())
                               .arg(QString::fromStdString(writer_.SpoolPath().string())));
        }
        Tell();
    }

Q_SIGNALS:
    void Message(const QString& text);

private:
    // Half the bound, so a reading waits at most 10 s whatever the phase of the timer.
    static constexpr int kFlushMs = 5000;
    QTimer* flush_ = nullptr;
    // Declared before recorder_, which is constructed with it and destroyed before it.
    LiveArchiveWriter writer_;
    LiveRecorder recorder_;
};

PcRecorder::PcRecorder(QObject* parent) : QObject(parent) {}

PcRecorder::~PcRecorder() {
    Stop();
}

bool PcRecorder::Start(const Target& target, std::int32_t deviceType, const MeterParam& param,
                       std::uint32_t intervalSeconds, QString& error) {
    // A running recording ends even when the new interval is then refused.
    Stop();
    if (const std::string problem = LiveRecorder::IntervalProblem(intervalSeconds);
        !problem.empty()) {
        error = QString::fromStdString(problem);
        return false;
    }
    LiveRecorder::Settings settings;
    settings.deviceType = deviceType;
    settings.param = param;
    settings.intervalSeconds = intervalSeconds;
    settings.who = target.who;
    const std::string name = LiveSpoolName("window", param.SerialNumber());

    thread_ = new QThread(this);
    thread_->setObjectName(QStringLiteral("PcRecorder"));
    // Made on the window's thread: reading a spool an earlier run left is quick; every later
    // call runs on the recorder's thread.
    worker_ = new PcRecorderWorker(target, std::move(settings), name);
    // An object with a parent cannot change threads, so the worker has none and is deleted through
    // finished instead.
    worker_->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &PcRecorderWorker::Message, this, &PcRecorder::Message, Qt::QueuedConnection);
    thread_->start();
    ticked_ = false;
    elapsedMs_ = 0;
    readings_ = 0;
    Post([](PcRecorderWorker& w) { w.StartFlushing(); });
    Q_EMIT ActiveChanged(true);
    return true;
}

void PcRecorder::Stop() {
    if (worker_ == nullptr)
        return;
    PcRecorderWorker* worker = worker_;
    // Queued calls run in order, so every reading posted earlier is written before Finish.
    // Blocking would deadlock if Stop ran on the recorder's thread.
    QMetaObject::invokeMethod(
        worker, [worker] { worker->Finish(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    worker_ = nullptr;
    // Sent after the pointers are cleared, so a slot that asks Active() gets false.
    Q_EMIT ActiveChanged(false);
}

void PcRecorder::Post(std::function<void(PcRecorderWorker&)> work) {
    if (worker_ == nullptr)
        return;
    PcRecorderWorker* worker = worker_;
    QMetaObject::invokeMethod(
        worker,
        [worker, work = std::move(work)] {
            work(*worker);
            worker->Tell();
        },
        Qt::QueuedConnection);
}

void PcRecorder::TakeReading(std::time_t wall, std::uint32_t tickMs, double shown) {
    if (worker_ == nullptr)
        return;
    // The tick wraps after 49 days; the differences between polls do not.
    if (ticked_)
        elapsedMs_ += static_cast<std::uint32_t>(tickMs - lastTick_);
    ticked_ = true;
    lastTick_ = tickMs;
    ++readings_;
    // Copied now, since elapsedMs_ may have moved on when the call runs.
    const std::int64_t elapsed = elapsedMs_;
    Post([wall, elapsed, shown](PcRecorderWorker& w) {
        w.Recorder().Reading(wall, elapsed, shown);
        w.Recorder().AfterPoll(elapsed);
    });
}

// Leaves lastTick_ alone, so the next reading's difference also covers the time of the gap.
void PcRecorder::TakeGap(std::time_t wall, const QString& why) {
    Post([wall, why = why.toStdString()](PcRecorderWorker& w) { w.Recorder().Gap(wall, why); });
}

void PcRecorder::TakeMark(std::time_t wall, const QString& note) {
    // A mark has no tick of its own and passes on the elapsed time of the last reading, 0 before
    // the first.
    Post([wall, note = note.toStdString(), elapsed = elapsedMs_](PcRecorderWorker& w) {
        w.Recorder().Mark(wall, note);
        w.Recorder().AfterPoll(elapsed);
    });
}

}  // namespace tessaro

#include "pc_recorder.moc"
