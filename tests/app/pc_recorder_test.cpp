// Record On PC's recorder: readings handed over on the window's thread reach the archive from a
// thread of its own, committed within 10 s, and stopping closes the recording.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "app/pc_recorder.h"
#include "archive/archive_store.h"
#include "model/device_type.h"

namespace tessaro {
namespace {

// The archive is read through a second connection while the recorder is still running, so what
// counts is what the writing thread has committed, not what it holds in memory.
TEST(PcRecorderTest, ReadingsReachTheArchiveWithinTenSecondsAndStopClosesTheRecording) {
    QTemporaryDir dir;
    const auto url = *archive::ParseArchiveUrl(
                          "sqlite:" + dir.filePath(QStringLiteral("a.sqlite")).toStdString())
                          .url;
    PcRecorder recorder;
    int changes = 0;
    QObject::connect(&recorder, &PcRecorder::ActiveChanged, [&] { ++changes; });
    MeterParam param;
    param.SetSerialNumber("WIN7");
    QString error;
    // The two calls differ only in the fourth Start argument: 0 is refused with a text in error, 1
    // starts.
    ASSERT_FALSE(recorder.Start({url, dir.filePath(QStringLiteral("spool")).toStdString(), "me"},
                                kDeviceTypeSound, param, 0, error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(recorder.Start({url, dir.filePath(QStringLiteral("spool")).toStdString(), "me"},
                               kDeviceTypeSound, param, 1, error))
        << error.toStdString();
    EXPECT_TRUE(recorder.Active());
    const std::time_t t0 = 1767441600;
    // Both times advance together, one in seconds and one in milliseconds: the last reading, k =
    // 24, has t0 + 24 and 29000.
    for (int k = 0; k < 25; ++k)
        recorder.TakeReading(t0 + k, 5000 + k * 1000, 55.5);
    recorder.TakeMark(t0 + 20, QStringLiteral("High alarm: 55.5 dB above 50.0 dB"));
    // The writing thread commits the first twenty on its own.
    std::int64_t stored = 0;
    // Gives up after 200 sleeps of 20 ms, at least 4 s, and ends early once 20 samples are seen.
    for (int wait = 0; wait < 200 && stored < 20; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // An ArchiveError here only means that the archive cannot be read yet, so the next round
        // tries again.
        try {
            auto store = archive::OpenArchive(url, archive::OpenMode::Existing);
            const auto list = store->List({});
            stored = list.empty() ? 0 : list[0].sampleCount;
        } catch (const archive::ArchiveError&) {
        }
    }
    EXPECT_GE(stored, 20);
    recorder.Stop();
    // A second Stop must change nothing: changes ends at 2, one for the start and one for the
    // stop.
    recorder.Stop();
    EXPECT_FALSE(recorder.Active());
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 2);
    auto store = archive::OpenArchive(url, archive::OpenMode::Existing);
    const auto list = store->List({});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].sampleCount, 25);
    EXPECT_FALSE(list[0].liveOpen);
    EXPECT_EQ(list[0].serial, "WIN7");
    const auto recording = store->Get(list[0].id);
    ASSERT_EQ(recording->marks.size(), 1u);
    EXPECT_EQ(recording->marks[0].note, "High alarm: 55.5 dB above 50.0 dB");
}

}  // namespace
}  // namespace tessaro
