#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include <QObject>
#include <QString>

#include "archive/archive_url.h"
#include "model/meter_param.h"

class QThread;

namespace tessaro {

class PcRecorderWorker;

// Communication > Record On PC: the readings Auto Refresh takes go into the archive as a live
// recording of the connected meter (LiveRecorder), written on a thread of its own, so a slow or
// absent archive server never holds the window; while the archive cannot be reached the readings
// wait in a spool file and follow when it answers.
class PcRecorder : public QObject {
    Q_OBJECT

public:
    struct Target {
        archive::ArchiveUrl url;
        std::filesystem::path spoolFolder;
        std::string who;
    };

    explicit PcRecorder(QObject* parent = nullptr);
    ~PcRecorder() override;

    // Starts a recording of the meter `param` describes at the refresh interval; false with the
    // reason when it cannot (an interval a recording cannot have).
    bool Start(const Target& target, std::int32_t deviceType, const MeterParam& param,
               std::uint32_t intervalSeconds, QString& error);
    // Writes what is left and closes the recording; waits for the writing thread.
    void Stop();
    [[nodiscard]] bool Active() const { return worker_ != nullptr; }
    [[nodiscard]] long long Readings() const { return readings_; }

    // One poll's reading (`tickMs` on the clock that paces the polls), a poll without one, an
    // event mark (an alarm).
    void TakeReading(std::time_t wall, std::uint32_t tickMs, double shown);
    void TakeGap(std::time_t wall, const QString& why);
    void TakeMark(std::time_t wall, const QString& note);

Q_SIGNALS:
    // What the archive side has to say ("Archive: ... the readings wait in ...").
    void Message(const QString& text);
    void ActiveChanged(bool active);

private:
    void Post(std::function<void(PcRecorderWorker&)> work);

    QThread* thread_ = nullptr;
    PcRecorderWorker* worker_ = nullptr;  // lives on thread_
    std::int64_t elapsedMs_ = 0;
    std::uint32_t lastTick_ = 0;
    bool ticked_ = false;
    long long readings_ = 0;
};

}  // namespace tessaro
