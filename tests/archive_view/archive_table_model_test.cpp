#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QPersistentModelIndex>

#include "archive_view/archive_table_model.h"
#include "archive_view/archive_texts.h"
#include "archive_view/archive_view.h"

namespace tessaro::test {
namespace {

archive::RecordingInfo Info(std::int64_t id, std::uint32_t start, std::int64_t samples,
                            std::optional<double> level, std::string site = {}) {
    archive::RecordingInfo info;
    info.id = id;
    info.startTime = start;
    info.sampleCount = samples;
    info.intervalSeconds = 2;
    info.level = level;
    info.weighting = "A";
    info.unit = "dB";
    info.survey.site = std::move(site);
    return info;
}

std::vector<std::int64_t> Ids(const ArchiveTableModel& model) {
    std::vector<std::int64_t> ids;
    for (const auto& info : model.Rows())
        ids.push_back(info.id);
    return ids;
}

TEST(ArchiveTableModel, ShowsTheListColumns) {
    ArchiveTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    archive::RecordingInfo info = Info(7, 1779969600, 3600, 62.06, "Quay 4");  // 2026-05-28 12:00
    info.testName = "Night";
    info.serial = "SN01";
    info.addedAt = 0;
    model.SetRows({info});
    const QStringList headers = {"Site",     "Test Name", "Serial Number", "Start",
                                 "Duration", "Samples",   "Level",         "Added"};
    const QStringList cells = {"Quay 4",  "Night", "SN01",         "2026-05-28 12:00:00",
                               "2:00:00", "3600",  "LAeq 62.1 dB", ArchiveAddedText(0)};
    ASSERT_EQ(model.columnCount(), headers.size());
    for (int c = 0; c < model.columnCount(); ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]);
        EXPECT_EQ(model.data(model.index(0, c), Qt::DisplayRole).toString(), cells[c]) << c;
        EXPECT_EQ(model.data(model.index(0, c), ArchiveTableModel::kIdRole).toLongLong(), 7);
    }
}

TEST(ArchiveTableModel, AnOverlappingDownloadIsMarkedAndSaysOfWhich) {
    ArchiveTableModel model;
    archive::RecordingInfo info = Info(8, 100, 10, 60.0);
    info.overlapOf = 3;
    model.SetRows({Info(3, 100, 9, 60.0), info});
    const QModelIndex start = model.index(1, ArchiveTableModel::kStart);
    EXPECT_FALSE(model.data(start, Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(model.data(start, Qt::ToolTipRole).toString(),
              "An overlapping download of recording 3: the same meter and start, other bytes");
    EXPECT_EQ(model.data(start, Qt::AccessibleDescriptionRole), model.data(start, Qt::ToolTipRole));
    EXPECT_FALSE(
        model.data(model.index(0, ArchiveTableModel::kStart), Qt::DecorationRole).isValid());
}

TEST(ArchiveTableModel, SortsByValueNotByText) {
    ArchiveTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // As text "9" > "10" and "9:00" > "10:00": the values decide.
    model.SetRows({Info(1, 300, 9, 70.0, "b"), Info(2, 100, 10, std::nullopt, "A"),
                   Info(3, 200, 100000, 55.5, "c")});
    const QPersistentModelIndex kept = model.index(0, 0);  // recording 1
    model.sort(ArchiveTableModel::kSamples, Qt::AscendingOrder);
    EXPECT_EQ(Ids(model), (std::vector<std::int64_t>{1, 2, 3}));
    model.sort(ArchiveTableModel::kDuration, Qt::DescendingOrder);
    EXPECT_EQ(Ids(model), (std::vector<std::int64_t>{3, 2, 1}));
    model.sort(ArchiveTableModel::kStart, Qt::AscendingOrder);
    EXPECT_EQ(Ids(model), (std::vector<std::int64_t>{2, 3, 1}));
    // No level sorts below every level.
    model.sort(ArchiveTableModel::kLevel, Qt::AscendingOrder);
    EXPECT_EQ(Ids(model), (std::vector<std::int64_t>{2, 3, 1}));
    // Texts ignore case.
    model.sort(ArchiveTableModel::kSite, Qt::AscendingOrder);
    EXPECT_EQ(Ids(model), (std::vector<std::int64_t>{2, 1, 3}));
    EXPECT_EQ(model.At(kept.row()).id, 1);  // a selection follows its recording
    // New rows keep the order last chosen.
    model.SetRows({Info(4, 1, 1, 1, "z"), Info(5, 1, 1, 1, "a")});
    EXPECT_EQ(Ids(model), (std::vector<std::int64_t>{5, 4}));
}

TEST(ArchiveTexts, LevelNamesWhatItIs) {
    archive::RecordingInfo info = Info(1, 0, 1, 70.04);
    EXPECT_EQ(ArchiveLevelText(info), "LAeq 70.0 dB");
    info.weighting = "C";
    EXPECT_EQ(ArchiveLevelText(info), "LCeq 70.0 dB");
    info.weighting.clear();
    info.unit = "Lux";
    info.level = 412.25;
    EXPECT_EQ(ArchiveLevelText(info), "Mean 412.3 Lux");
    info.level.reset();
    EXPECT_EQ(ArchiveLevelText(info), "");
}

TEST(ArchiveTexts, StoredBytesShowOnOneLine) {
    EXPECT_EQ(ArchiveCellText(std::string("a\nb\tc\0d", 7)), "a b c d");
    EXPECT_EQ(ArchiveCellText("Caf\xC3\xA9"), QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(ArchiveCellText("x\xFFy"), QStringLiteral("x\uFFFDy"));
    EXPECT_EQ(ArchiveCellText("'; DROP TABLE recordings; --"), "'; DROP TABLE recordings; --");
}

TEST(ArchiveTexts, FileNameOfARecordingWrittenBack) {
    archive::RecordingInfo info = Info(12, 0, 1, 1);
    const std::vector<std::pair<std::string, QString>> cases = {
        {"Night shift", "Night shift.TRec"},
        {"a/b\\c:d", "a_b_c_d.TRec"},
        {"..", "Recording 12.TRec"},
        {"", "Recording 12.TRec"},
        {"../../etc/passwd", "_.._etc_passwd.TRec"},
    };
    for (const auto& [name, file] : cases) {
        info.testName = name;
        EXPECT_EQ(ArchiveFileName(info), file) << name;
    }
}

}  // namespace
}  // namespace tessaro::test
