#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archive_marks.h"
#include "archive/archive_store.h"
#include "archive_fixture.h"

namespace tessaro::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

SurveyMark MarkOf(std::int64_t from, std::int64_t to, tessaro::MarkKind kind, std::string note) {
    SurveyMark m;
    m.from = from;
    m.to = to;
    m.kind = kind;
    m.note = std::move(note);
    return m;
}

std::vector<std::string> Described(const std::vector<SurveyMark>& marks) {
    std::vector<std::string> out;
    for (const SurveyMark& m : marks)
        out.push_back(std::to_string(m.from) + " " + m.note + " " + m.author);
    return out;
}

TEST_P(StoreTest, ArchivedMarksAreKeptInTheArchiveAndComeBackWhenOpenedAgain) {
    auto store = Open();
    const auto a = store->Add(RecordFileBytes(kDeviceTypeSound, 10, 1000000), {}, "ann").id;
    const auto b = store->Add(RecordFileBytes(kDeviceTypeSound, 12, 2000000), {}, "ann").id;
    const std::vector<archive::ArchiveMarks::Source> sources{{a, 1000, 2000}, {b, 5000, 6000}};

    archive::ArchiveMarks marks(Url(), "cy");
    marks.Load(sources, {});
    ASSERT_EQ(marks.Add(MarkOf(5100, 5200, tessaro::MarkKind::Exclude, "truck")), std::nullopt);
    ASSERT_EQ(marks.Add(MarkOf(1100, 1100, tessaro::MarkKind::Event, "door")), std::nullopt);
    ASSERT_EQ(marks.Add(MarkOf(1500, 1600, tessaro::MarkKind::Event, "bird")), std::nullopt);
    EXPECT_THAT(Described(marks.Marks()),
                ElementsAre("1100 door cy", "1500 bird cy", "5100 truck cy"));
    ASSERT_EQ(marks.SetNote(0, "front door"), std::nullopt);
    ASSERT_EQ(marks.Remove(1), std::nullopt);

    // Each mark sits with the recording whose samples it touches.
    ASSERT_EQ(store->Get(a)->marks.size(), 1u);
    EXPECT_EQ(store->Get(a)->marks[0].note, "front door");
    ASSERT_EQ(store->Get(b)->marks.size(), 1u);
    EXPECT_EQ(store->Get(b)->marks[0].kind, archive::MarkKind::Exclude);

    // Opened again: the same marks, who made them and when.
    archive::ArchiveMarks again(Url(), "dee");
    ASSERT_EQ(again.Reload(sources), std::nullopt);
    EXPECT_THAT(Described(again.Marks()), ElementsAre("1100 front door cy", "5100 truck cy"));
    EXPECT_FALSE(again.Marks()[0].created.empty());
    EXPECT_EQ(again.MarkAt(5150), 1u);

    std::vector<std::string> trail;
    for (const auto& entry : store->Audit(a))
        trail.push_back(entry.action + " " + entry.who);
    EXPECT_THAT(trail,
                ElementsAre("add ann", "mark cy", "mark cy", "edit mark cy", "remove mark cy"));
}

TEST_P(StoreTest, AnArchivedMarkThatCannotBeKeptSaysWhyAndChangesNothing) {
    auto store = Open();
    const auto a = store->Add(RecordFileBytes(kDeviceTypeSound, 10, 1000000), {}, "ann").id;
    archive::ArchiveMarks marks(Url(), "cy");
    marks.Load({{a, 1000, 2000}}, {});
    ASSERT_EQ(marks.Add(MarkOf(1100, 1200, tessaro::MarkKind::Exclude, "truck")), std::nullopt);

    // The recording leaves the archive while the window shows it.
    ASSERT_TRUE(store->Remove(a, "ann"));
    const auto added = marks.Add(MarkOf(1300, 1400, tessaro::MarkKind::Event, "door"));
    ASSERT_TRUE(added);
    EXPECT_THAT(*added, HasSubstr(std::to_string(a)));
    EXPECT_TRUE(marks.SetNote(0, "van").has_value());
    EXPECT_THAT(Described(marks.Marks()), ElementsAre("1100 truck cy"));
}

}  // namespace
}  // namespace tessaro::test
