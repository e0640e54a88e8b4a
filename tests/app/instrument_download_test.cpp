#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <QTemporaryDir>

#include "dialogs/set_param_dlg.h"
#include "instrument_fixture.h"
#include "model/byte_order.h"
#include "model/record_data.h"

namespace tessaro::test::instrument {
namespace {

constexpr std::uint8_t kRequestDataReport = 4;

// The simulated meters behind a tap that sees each data packet being requested, so a test can
// pull the meter out (or make it fail) at exactly that packet.
class PacketTap final : public HidTransport {
public:
    explicit PacketTap(sim::SimHidLibrary& meters) : meters_(meters) {}

    // Called with the packet's 0-based position before its request reaches the meter.
    std::function<void(int packet)> onRequest;
    int requests = 0;  // data packets requested since the last reset

    std::uint32_t CountDevices(HidIds ids) override { return Inner().CountDevices(ids); }
    std::optional<HidDeviceStrings> DeviceStrings(std::uint32_t index, HidIds ids) override {
        return Inner().DeviceStrings(index, ids);
    }
    // The meters behind it live in this test alone, as the simulator's do.
    std::optional<std::string> SharedScope() const override { return std::nullopt; }
    std::unique_ptr<HidDevice> Open(std::uint32_t index, HidIds ids) override {
        std::unique_ptr<HidDevice> device = Inner().Open(index, ids);
        if (device == nullptr)
            return nullptr;
        return std::make_unique<TappedDevice>(*this, std::move(device));
    }

private:
    class TappedDevice final : public HidDevice {
    public:
        TappedDevice(PacketTap& tap, std::unique_ptr<HidDevice> inner)
            : HidDevice(inner->Info()), tap_(tap), inner_(std::move(inner)) {}
        HidTransfer GetInputReport(std::span<std::uint8_t> report) override {
            return inner_->GetInputReport(report);
        }
        HidTransfer SetOutputReport(std::span<const std::uint8_t> report) override {
            if (!report.empty() && report[0] == kRequestDataReport) {
                if (tap_.onRequest)
                    tap_.onRequest(tap_.requests);
                ++tap_.requests;
            }
            return inner_->SetOutputReport(report);
        }
        void SetTimeouts(std::uint32_t get, std::uint32_t set) override {
            inner_->SetTimeouts(get, set);
        }

    private:
        PacketTap& tap_;
        std::unique_ptr<HidDevice> inner_;
    };

    HidTransport& Inner() { return meters_.Transport(); }

    sim::SimHidLibrary& meters_;
};

// Downloads through the whole command: question, timer 3, the posted transfer, the save.
class DownloadTest : public ::testing::Test {
protected:
    DownloadTest() {
        frame.saveTo = std::filesystem::path(folder.path().toStdString()) / "download.TRec";
    }

    sim::SimMeter& Connect(std::int32_t type, std::uint16_t stored) {
        sim::SimMeterConfig config = sim::DefaultMeterConfig(type, 0);
        config.storedSamples = stored;
        config.intervalSeconds = 1;
        sim::SimMeter& meter = meters.AddMeter(config);
        EXPECT_TRUE(controller->Handle(CommandId::Connect));
        EXPECT_EQ(controller->Link().Connected(), 1);
        frame.prompter.messages.clear();
        return meter;
    }

    void Download() {
        tap_->requests = 0;
        ASSERT_TRUE(controller->Handle(CommandId::DataDownload));
        ASSERT_TRUE(controller->DownloadTimerActive());
        controller->OnTimer3();
        QCoreApplication::processEvents();
    }

    // The window is usable again: enabled, the progress window gone with its capture and wait
    // cursor, polling allowed.
    void ExpectUsable() {
        EXPECT_TRUE(frame.window.isEnabled());
        const CDlgWaitInfo& wait = *frame.controller->ProgressWindow();
        EXPECT_FALSE(wait.isVisible());
        EXPECT_FALSE(wait.HasCapture());
        EXPECT_EQ(wait.closing, 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(controller->Workflows().PollAllowed());
        EXPECT_FALSE(controller->Workflows().DownloadPending());
    }

    ManualClock clock;
    sim::SimHidLibrary meters{clock};
    QTemporaryDir folder;
    PacketTap* tap_ = nullptr;
    FakeFrame frame{TappedMeters(), clock};
    InstrumentController* const controller = frame.controller.get();

private:
    MeterSource TappedMeters() {
        auto tap = std::make_unique<PacketTap>(meters);
        tap_ = tap.get();
        return MeterSource(std::make_unique<HidLibrary>(std::move(tap)));
    }
};

struct LargestCase {
    const char* name;
    std::int32_t type;
    std::size_t samples;
    std::size_t sampleBytes;
    friend void PrintTo(const LargestCase& c, std::ostream* os) { *os << c.name; }
};

class LargestDownloadTest : public DownloadTest,
                            public ::testing::WithParamInterface<LargestCase> {};

// The largest recording a record file keeps, through to the saved file and the Record view.
TEST_P(LargestDownloadTest, ReachesTheSavedFileAndTheRecordView) {
    const LargestCase& c = GetParam();
    sim::SimMeter& meter = Connect(c.type, static_cast<std::uint16_t>(c.samples));
    const std::vector<std::uint8_t> expected = meter.SampleBytes();
    ASSERT_EQ(expected.size(), c.samples * c.sampleBytes);
    // While packets come in the window is disabled under the progress window.
    bool disabledDuring = false;
    bool waitShown = false;
    tap_->onRequest = [&](int) {
        disabledDuring = disabledDuring || !frame.window.isEnabled();
        waitShown = waitShown || frame.controller->ProgressWindow()->isVisible();
    };

    Download();
    EXPECT_EQ(frame.prompter.Texts(),
              QStringList{QStringLiteral("Are you sure to download data?")});
    EXPECT_TRUE(disabledDuring);
    EXPECT_TRUE(waitShown);
    ExpectUsable();

    const CDlgWaitInfo& wait = *frame.controller->ProgressWindow();
    EXPECT_EQ(wait.lineCount, 2);
    EXPECT_EQ(wait.lines[0], QStringLiteral("Downloading, please wait..."));
    EXPECT_EQ(wait.lines[1], QStringLiteral("100%(%1/%1)").arg(c.samples));

    ASSERT_EQ(frame.saveCalls, 1);
    std::vector<std::uint8_t> file;
    ASSERT_EQ(ReadRecordFile(file, *frame.saveTo), c.type);
    ASSERT_EQ(file.size(), 96 + c.samples * c.sampleBytes);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin() + 96));
    EXPECT_EQ(LoadLE16(&file[RecordHeader::kParam + MeterParam::kTestRecords]), c.samples);

    const CurrentRecording& recording = frame.Recording();
    EXPECT_TRUE(recording.Loaded());
    EXPECT_EQ(recording.Record().SampleCount(), c.samples);
    EXPECT_EQ(recording.Record().deviceType, c.type);
    EXPECT_NE(frame.recordView, nullptr);
    EXPECT_GE(frame.showRecordCalls, 1);
    EXPECT_EQ(frame.TestCtrl().RecordParam.TestRecords(), c.samples);
    EXPECT_EQ(frame.Recording().Path(), frame.saveTo->string());
}

INSTANTIATE_TEST_SUITE_P(Types, LargestDownloadTest,
                         ::testing::Values(LargestCase{"Sound", kDeviceTypeSound, 32512, 2},
                                           LargestCase{"Light", kDeviceTypeLight, 21336, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// A meter that claims more samples than a record file keeps: the user is told, and the file
// holds what fits.
TEST_F(DownloadTest, MoreSamplesThanAFileKeepsAreCutWithAMessage) {
    Connect(kDeviceTypeSound, 40000);
    Download();
    const QStringList shown = frame.prompter.Texts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], QStringLiteral("The meter holds 40000 samples; a record file keeps at most "
                                       "32512,\nso only the first 32512 are downloaded."));
    EXPECT_EQ(frame.prompter.messages[1].icon, Prompter::Icon::Information);
    std::vector<std::uint8_t> file;
    ASSERT_EQ(ReadRecordFile(file, *frame.saveTo), kDeviceTypeSound);
    EXPECT_EQ(file.size(), 96u + 2u * 32512u);
    EXPECT_EQ(frame.Recording().Record().SampleCount(), 32512u);
    ExpectUsable();
}

TEST_F(DownloadTest, CancelledSaveKeepsThePreviousRecording) {
    Connect(kDeviceTypeLight, 45);
    Download();
    ASSERT_TRUE(frame.Recording().Loaded());
    const std::vector<float> before = frame.Recording().Record().samples;
    const MeterParam recordParam = frame.TestCtrl().RecordParam;
    const int shows = frame.showRecordCalls;

    frame.saveTo.reset();
    Download();
    EXPECT_EQ(frame.saveCalls, 2);
    EXPECT_EQ(frame.Recording().Record().samples, before);
    EXPECT_EQ(frame.TestCtrl().RecordParam, recordParam);
    EXPECT_EQ(frame.showRecordCalls, shows);
    ExpectUsable();
}

// A download saved while no Record view can be had: the file is written, and nothing is shown
// or taken over from it.
TEST_F(DownloadTest, SavedWithoutARecordViewShowsNothing) {
    Connect(kDeviceTypeSound, 40);
    const MeterParam recordParam = frame.TestCtrl().RecordParam;
    frame.recordViewAvailable = false;
    Download();
    EXPECT_EQ(frame.saveCalls, 1);
    std::vector<std::uint8_t> file;
    EXPECT_EQ(ReadRecordFile(file, *frame.saveTo), kDeviceTypeSound);
    EXPECT_FALSE(frame.Recording().Loaded());
    EXPECT_EQ(frame.TestCtrl().RecordParam, recordParam);
    ExpectUsable();
}

// Commands that reach the frame while the transfer runs (the event loop turns while the progress
// window comes up) wait: the download is not cut off by a Disconnect or a second download.
TEST_F(DownloadTest, CommandsDuringTheTransferAreIgnored) {
    Connect(kDeviceTypeSound, 300);
    tap_->onRequest = [&](int packet) {
        if (packet != 3)
            return;
        EXPECT_TRUE(controller->Handle(CommandId::Disconnect));
        EXPECT_TRUE(controller->Handle(CommandId::DataDownload));
    };
    Download();
    EXPECT_EQ(controller->Link().Connected(), 1);
    EXPECT_EQ(frame.saveCalls, 1);
    EXPECT_EQ(frame.prompter.Texts(),
              QStringList{QStringLiteral("Are you sure to download data?")});
    EXPECT_FALSE(controller->DownloadTimerActive());
    ExpectUsable();
}

struct FaultCase {
    const char* name;
    int packet;   // 0-based packet at which the meter goes; -1: the last
    bool unplug;  // else the meter stops answering
    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class DownloadFaultTest : public DownloadTest, public ::testing::WithParamInterface<FaultCase> {};

// Whenever the meter goes during the transfer: "Download Error!", no file, the previous
// recording stays, and the window is usable again; the next command finds the meter again.
TEST_P(DownloadFaultTest, EndsWithDownloadErrorAndAUsableWindow) {
    constexpr std::uint16_t kSamples = 3000;  // 100 packets of 30 sound samples
    sim::SimMeter& meter = Connect(kDeviceTypeSound, kSamples);

    // A first, complete download is what the Record view shows.
    const auto firstFile = *frame.saveTo;
    Download();
    ASSERT_EQ(frame.saveCalls, 1);
    const std::vector<float> shown = frame.Recording().Record().samples;
    const MeterParam recordParam = frame.TestCtrl().RecordParam;
    const int shows = frame.showRecordCalls;
    frame.prompter.messages.clear();

    frame.saveTo = std::filesystem::path(folder.path().toStdString()) / "second.TRec";
    const int at = GetParam().packet < 0 ? kSamples / 30 - 1 : GetParam().packet;
    tap_->onRequest = [&](int packet) {
        if (packet != at)
            return;
        if (GetParam().unplug)
            meters.Unplug(0);
        else
            meter.Faults.failNextCalls = 1000;
    };
    // The error box opens over a usable window: enabled, nothing holding back its clicks.
    bool usableAtError = false;
    frame.prompter.onMessage = [&](const QString& text) {
        if (text == QStringLiteral("Download Error!")) {
            usableAtError = frame.window.isEnabled() &&
                            !frame.controller->ProgressWindow()->isVisible() &&
                            !frame.controller->ProgressWindow()->HasCapture();
        }
    };
    Download();

    EXPECT_TRUE(usableAtError);
    EXPECT_EQ(frame.prompter.Texts(), (QStringList{QStringLiteral("Are you sure to download data?"),
                                                   QStringLiteral("Download Error!")}));
    EXPECT_EQ(frame.prompter.messages.back().icon, Prompter::Icon::Warning);
    EXPECT_EQ(frame.saveCalls, 1);
    EXPECT_FALSE(std::filesystem::exists(*frame.saveTo));
    EXPECT_TRUE(std::filesystem::exists(firstFile));
    EXPECT_EQ(frame.Recording().Record().samples, shown);
    EXPECT_TRUE(frame.Recording().Loaded());
    EXPECT_EQ(frame.TestCtrl().RecordParam, recordParam);
    EXPECT_EQ(frame.showRecordCalls, shows);
    ExpectUsable();
    EXPECT_EQ(controller->Link().Connected(), 1);
    EXPECT_EQ(controller->Link().DeviceOpen(), 0);
    EXPECT_EQ(meters.OpenHandles(), 0u);

    // Back in place, the meter answers the next command.
    tap_->onRequest = nullptr;
    meter.Faults.failNextCalls = 0;
    meters.Replug(0);
    frame.prompter.messages.clear();
    ASSERT_TRUE(controller->Handle(CommandId::ReadParams));
    EXPECT_TRUE(frame.prompter.Texts().isEmpty());
    EXPECT_TRUE(controller->Workflows().StatusOk());
}

INSTANTIATE_TEST_SUITE_P(
    Packets, DownloadFaultTest,
    ::testing::Values(FaultCase{"UnplugAtFirst", 0, true}, FaultCase{"UnplugAtSecond", 1, true},
                      FaultCase{"UnplugHalfway", 50, true}, FaultCase{"UnplugAtLast", -1, true},
                      FaultCase{"SilentAtThird", 2, false}, FaultCase{"SilentAtLast", -1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Set Parameters over a recording that was never downloaded asks first, naming how many samples
// would go; Cancel opens no dialog and writes nothing. Once the recording is downloaded and saved,
// the same recording is not asked about again; one whose save was cancelled still is.
TEST_F(DownloadTest, SetParametersAsksAboutSamplesNotDownloadedYet) {
    sim::SimMeter& meter = Connect(kDeviceTypeSound, 600);
    const MeterParam before = meter.SetParam();
    // Set Parameters, the question answered `answer`; whether the dialog came up (left by Cancel).
    auto setParams = [&](bool answer) {
        frame.prompter.messages.clear();
        frame.prompter.answers = {answer};
        bool dialogSeen = false;
        OnModal<CSetParamDlg> dialog([&](CSetParamDlg& d) {
            dialogSeen = true;
            d.reject();
        });
        EXPECT_TRUE(controller->Handle(CommandId::SetParams));
        return dialogSeen;
    };
    const QString ask = QString::fromStdString(CommandWorkflows::AskEraseText(meter.RecordCount()));
    EXPECT_FALSE(setParams(false));
    EXPECT_EQ(frame.prompter.Texts(), QStringList{ask});
    ASSERT_FALSE(frame.prompter.messages.empty());
    EXPECT_EQ(frame.prompter.messages[0].icon, Prompter::Icon::Question);
    EXPECT_EQ(meter.SetParam(), before);

    // Downloaded, but the save cancelled: nothing was kept, so it is still asked.
    frame.saveTo.reset();
    Download();
    ASSERT_EQ(frame.saveCalls, 1);
    const QString askStopped =
        QString::fromStdString(CommandWorkflows::AskEraseText(meter.RecordCount()));
    EXPECT_FALSE(setParams(false));
    EXPECT_EQ(frame.prompter.Texts(), QStringList{askStopped});

    // Downloaded and saved: the dialog opens at once.
    frame.saveTo = std::filesystem::path(folder.path().toStdString()) / "kept.TRec";
    Download();
    ASSERT_EQ(frame.saveCalls, 2);
    ASSERT_TRUE(std::filesystem::exists(*frame.saveTo));
    EXPECT_TRUE(setParams(false));
    EXPECT_TRUE(frame.prompter.Texts().isEmpty());
}

}  // namespace
}  // namespace tessaro::test::instrument
