// File > Open with several files: downloads of one meter open as one campaign in the Record
// view, named by its first and last start; files that cannot be joined are named and nothing
// changes.
#include <algorithm>

#include <gtest/gtest.h>

#include "app/child_frame.h"
#include "app/record_files.h"
#include "archive/archive_types.h"
#include "frame_fixture.h"
#include "model/device_time.h"
#include "model/record_file.h"
#include "record_view/data_view.h"
#include "report/survey_campaign.h"

namespace tessaro {
namespace {

using test::FrameTest;

// A record file of `samples` samples a second from `start` (a device time), all reading 0.
bool WriteRecordAt(const QString& path, std::int32_t deviceType, std::uint16_t samples,
                   std::uint32_t start) {
    std::vector<std::uint8_t> buffer = test::RecordBuffer(deviceType, samples);
    MeterParam param;
    param.SetTestRecords(samples);
    param.SetStartTime(start);
    param.SetIntervalValue(1);
    RecordHeader header;
    header.SetParam(param);
    std::copy(header.bytes.begin(), header.bytes.end(), buffer.begin());
    return WriteRecordFile(deviceType, buffer, ToFsPath(path));
}

std::uint32_t At(int hour) {
    return static_cast<std::uint32_t>(CivilSeconds({2026, 6, 1, hour, 0, 0}));
}

TEST_F(FrameTest, SeveralFilesOpenAsOneCampaignHeadedByTheEarliest) {
    MakeFrameWithMeterView();
    const QString morning = File("morning.TRec");
    const QString noon = File("noon.TRec");
    ASSERT_TRUE(WriteRecordAt(morning, kDeviceTypeSound, 100, At(9)));
    ASSERT_TRUE(WriteRecordAt(noon, kDeviceTypeSound, 50, At(12)));
    prompter.AnswerOpenSeveral({noon, morning});  // chosen in any order

    frame->SendCommand(CommandId::FileOpen);

    ASSERT_EQ(prompter.openRequests.size(), 1u);
    EXPECT_TRUE(prompter.openRequests[0].several);
    EXPECT_TRUE(prompter.messages.empty()) << prompter.Texts().join(u'|').toStdString();
    ASSERT_NE(frame->RecordView(), nullptr);
    const Campaign* campaign = frame->RecordView()->ShownCampaign();
    ASSERT_NE(campaign, nullptr);
    EXPECT_EQ(campaign->recordings.size(), 2u);
    EXPECT_EQ(campaign->stretchStarts.size(), 2u);  // the gap from 9:01:40 to 12:00
    EXPECT_EQ(frame->RecordView()->SampleCount(), 150);
    EXPECT_EQ(QString::fromStdString(frame->Recording().Path()), morning);
    EXPECT_EQ(frame->RecordChild()->windowTitle(), "Record[01/06/26 09:00:00 - 01/06/26 12:00:00]");

    // One file opened afterwards is one recording again.
    prompter.AnswerOpen(noon);
    frame->SendCommand(CommandId::FileOpen);
    EXPECT_EQ(frame->RecordView()->ShownCampaign(), nullptr);
    EXPECT_EQ(frame->RecordView()->SampleCount(), 50);
    EXPECT_EQ(frame->RecordChild()->windowTitle(), "Record[noon]");
}

TEST_F(FrameTest, FilesOfTwoMeterTypesAreNamedAndNothingChanges) {
    MakeFrameWithMeterView();
    const QString sound = File("sound.TRec");
    const QString light = File("light.TRec");
    ASSERT_TRUE(WriteRecordAt(sound, kDeviceTypeSound, 10, At(9)));
    ASSERT_TRUE(WriteRecordAt(light, kDeviceTypeLight, 10, At(12)));
    prompter.AnswerOpenSeveral({sound, light});

    frame->SendCommand(CommandId::FileOpen);

    ASSERT_EQ(prompter.messages.size(), 1u);
    const QString text = prompter.messages[0].text;
    EXPECT_TRUE(text.startsWith(u"The recordings cannot be opened together")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"sound.TRec") && text.contains(u"light.TRec")) << text.toStdString();
    EXPECT_FALSE(frame->Recording().Loaded());
}

// The Archive view's Open on several recordings: one campaign, named by archive ids.
TEST_F(FrameTest, ArchivedRecordingsOpenTogetherAsOneCampaign) {
    MakeFrameWithMeterView();
    std::vector<archive::ArchivedRecording> chosen(2);
    for (int k = 0; k < 2; ++k) {
        const QString path = File(QStringLiteral("r%1.TRec").arg(k));
        ASSERT_TRUE(WriteRecordAt(path, kDeviceTypeSound, 30, At(k == 0 ? 14 : 10)));
        ASSERT_TRUE(ReadRecordFile(chosen[static_cast<std::size_t>(k)].fileBytes, ToFsPath(path)));
        chosen[static_cast<std::size_t>(k)].info.id = 7 + k;
        chosen[static_cast<std::size_t>(k)].info.deviceType = kDeviceTypeSound;
    }
    ASSERT_TRUE(frame->Records().OpenArchived(chosen));
    const Campaign* campaign = frame->RecordView()->ShownCampaign();
    ASSERT_NE(campaign, nullptr);
    EXPECT_EQ(campaign->recordings.front().name, "archive:8");  // the earlier one heads it
    EXPECT_EQ(frame->RecordView()->SampleCount(), 60);
    EXPECT_TRUE(frame->Recording().Path().empty());
    EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
}  // namespace tessaro
