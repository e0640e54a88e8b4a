#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/recent_file_list.h"
#include "app/record_files.h"
#include "link/clock.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/record_data.h"
#include "model/record_file.h"
#include "sim/sim_hid_library.h"
#include "support/private_user_registry.h"
#include "support/record_builder.h"
#include "ui_base/app_state.h"
#include "ui_base/file_names.h"
#include "ui_support/scripted_prompter.h"

namespace tessaro::test {

// Points the per-user settings at a private folder (on Windows a private registry key) for one
// test.
class PrivateSettings {
public:
    PrivateSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    }
    [[nodiscard]] QString FilePath() const {
        return dir_.filePath(QStringLiteral("Calbrin/RXB_ENU/Tessaro Communication Tool.conf"));
    }
    [[nodiscard]] QString Path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    PrivateUserRegistry registry_;
};

// Writes a record file of `deviceType` with `samples` samples; false when it cannot.
inline bool WriteRecord(const QString& path, std::int32_t deviceType, std::uint16_t samples) {
    std::vector<std::uint8_t> buffer = RecordBuffer(deviceType, samples);
    for (std::size_t i = kRecordHeaderSize; i < buffer.size(); ++i)
        buffer[i] = static_cast<std::uint8_t>(i * 7);
    return WriteRecordFile(deviceType, buffer, ToFsPath(path));
}

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A main frame over simulated meters, a manual clock and a scripted prompter, with its settings
// and record folder in private folders.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(files.isValid());
        app.AppFolder = files.path().toStdString();
        app.RecFolder = files.filePath(QStringLiteral("REC")).toStdString();
        QDir(files.path()).mkdir(QStringLiteral("REC"));
    }

    void MakeFrame(CMainFrame::Options options = {}) {
        auto library = sim::MakeSimulatedMeters(sim::SimMeterSet::Both, {}, &clock);
        sim = library.get();
        frame =
            std::make_unique<CMainFrame>(app, recent, prompter, std::move(library), clock, options);
        frame->show();
    }

    // The Meter view as the application opens it at start.
    void MakeFrameWithMeterView() {
        MakeFrame();
        frame->SendCommand(CommandId::MeterView);
    }

    // Shows the Record tab, closes it and shows it again: `shown` is called with the tab each
    // step leaves in front, `whileClosed` once the Record tab is closed.
    void ReopenRecordTab(const std::function<void(CChildFrame*)>& shown,
                         const std::function<void()>& whileClosed = {}) {
        frame->SendCommand(CommandId::RecordView);
        shown(frame->RecordChild());
        frame->RecordChild()->close();
        shown(frame->MeterChild());
        if (whileClosed)
            whileClosed();
        frame->SendCommand(CommandId::RecordView);
        shown(frame->RecordChild());
    }

    // Drags `data` onto the main frame and drops it there, as a file manager does; false when
    // the frame refuses the drag, and nothing is dropped then.
    [[nodiscard]] bool DropOnFrame(const QMimeData& data) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(frame.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame.get(), &drop);
        QCoreApplication::processEvents();
        return true;
    }

    [[nodiscard]] QString File(const QString& name) const { return files.filePath(name); }

    PrivateSettings settings;
    QTemporaryDir files;
    AppState app;
    RecentFileList recent;
    ScriptedPrompter prompter;
    ManualClock clock;
    sim::SimHidLibrary* sim = nullptr;
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace tessaro::test
