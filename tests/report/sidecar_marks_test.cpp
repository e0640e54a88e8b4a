// The marks of a window's record files: kept in each file's sidecar, a mark in the sidecars of
// the files it touches, and a failed write leaving files and marks as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../support/temp_folder.h"
#include "report/marks_sidecar.h"
#include "report/sidecar_marks.h"

namespace tessaro {
namespace {

// The note is moved in, while the remaining members keep their defaults, so a mark built here can
// be compared whole with one read back from a sidecar.
SurveyMark Mark(std::int64_t from, std::int64_t to, MarkKind kind, std::string note) {
    SurveyMark m;
    m.from = from;
    m.to = to;
    m.kind = kind;
    m.note = std::move(note);
    return m;
}

class SidecarMarksTest : public ::testing::Test {
protected:
    // The sources leave a gap from 2000 to 5000 that the tests use for marks touching both files
    // or neither. Load returns an error or nothing, so false means success, and having no sidecars
    // yet is no error.
    void SetUp() override {
        a = folder.path() / "a.TRec";
        b = folder.path() / "b.TRec";
        sources = {{a, 1000, 2000}, {b, 5000, 6000}};
        ASSERT_FALSE(marks.Load(sources));
    }
    // Reads the sidecar itself instead of asking marks, so it shows what was really written. It
    // uses EXPECT because ASSERT only works in functions returning void.
    [[nodiscard]] std::vector<SurveyMark> OnDisk(const std::filesystem::path& file) const {
        const MarksRead read = ReadMarksFile(MarksSidecarPath(file));
        EXPECT_FALSE(read.error) << *read.error;
        return read.marks;
    }
    test::TempFolder folder;
    std::filesystem::path a;
    std::filesystem::path b;
    std::vector<SidecarMarks::Source> sources;
    SidecarMarks marks;
};

TEST_F(SidecarMarksTest, AMarkGoesWithTheFilesItTouchesAndComesBackOnce) {
    const SurveyMark rain = Mark(1500, 1600, MarkKind::Exclude, "rain");
    const SurveyMark across = Mark(1900, 5100, MarkKind::Event, "gap");
    // The later mark is added first, so the order checked below must come from the times. It
    // covers 1900 to 5100, the end of a and the start of b, while rain lies wholly within a.
    ASSERT_FALSE(marks.Add(across));
    ASSERT_FALSE(marks.Add(rain));
    EXPECT_EQ(marks.Marks(), (std::vector<SurveyMark>{rain, across}));  // in time order
    EXPECT_EQ(OnDisk(a), (std::vector<SurveyMark>{rain, across}));
    EXPECT_EQ(OnDisk(b), (std::vector<SurveyMark>{across}));

    // The second mark now stands in both sidecars, so loading them must merge the two copies into
    // one, at index 1.
    SidecarMarks again;
    ASSERT_FALSE(again.Load(sources));
    EXPECT_EQ(again.Marks(), marks.Marks());
    EXPECT_EQ(again.MarkAt(5050), std::optional<std::size_t>(1));
    EXPECT_EQ(again.MarkAt(1600), std::nullopt);  // [from, to)

    ASSERT_FALSE(again.SetNote(1, "generator"));
    EXPECT_EQ(OnDisk(b).at(0).note, "generator");
    ASSERT_FALSE(again.Remove(1));
    EXPECT_FALSE(std::filesystem::exists(MarksSidecarPath(b)));  // no marks: no sidecar
    EXPECT_EQ(OnDisk(a), (std::vector<SurveyMark>{rain}));
}

TEST_F(SidecarMarksTest, AMarkOverNoSampleGoesWithEveryFile) {
    const SurveyMark between = Mark(3000, 3100, MarkKind::Event, "");
    // 3000 to 3100 falls in the gap, so the mark is stored with both files.
    ASSERT_FALSE(marks.Add(between));
    EXPECT_EQ(OnDisk(a).size(), 1u);
    EXPECT_EQ(OnDisk(b).size(), 1u);
}

TEST_F(SidecarMarksTest, AFailedWriteChangesNothing) {
    // This mark touches only a, so b gets no sidecar yet and its path is free for the folder.
    ASSERT_FALSE(marks.Add(Mark(1100, 1200, MarkKind::Exclude, "first")));
    // b's sidecar cannot be written: a folder stands where it would go (so even root fails).
    std::filesystem::create_directory(MarksSidecarPath(b));
    const auto error = marks.Add(Mark(1900, 5100, MarkKind::Exclude, "across"));
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("b.TRec.marks.json"), std::string::npos) << *error;
    EXPECT_EQ(marks.Marks().size(), 1u);
    EXPECT_EQ(OnDisk(a).size(), 1u);  // put back
    // With one mark in the list, index 5 is out of range, and both calls return an error.
    EXPECT_TRUE(marks.SetNote(5, "none"));
    EXPECT_TRUE(marks.Remove(5));
}

TEST_F(SidecarMarksTest, ABrokenSidecarIsNamedAndTheOthersStillCount) {
    ASSERT_FALSE(marks.Add(Mark(5100, 5200, MarkKind::Exclude, "kept")));
    std::ofstream(MarksSidecarPath(a)) << "{not json";
    SidecarMarks again;
    // Load can return an error and still fill the list, so an error does not mean that there are
    // no marks.
    const auto error = again.Load(sources);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("a.TRec.marks.json"), std::string::npos) << *error;
    ASSERT_EQ(again.Marks().size(), 1u);
    EXPECT_EQ(again.Marks()[0].note, "kept");
}

}  // namespace
}  // namespace tessaro
