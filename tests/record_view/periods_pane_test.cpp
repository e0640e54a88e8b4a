// The Record view's Periods and Days window: opened from its button, its choices made through
// the accessibility tree, and its listings read back from there, equal to what tessaro-cli
// periods and days print for the same record file with and without its marks.
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>

#include "model/record_file.h"
#include "record_view/data_view_fixture.h"
#include "record_view/periods_pane.h"
#include "record_view/record_view_marks.h"
#include "report/marks_sidecar.h"
#include "ui_support/accessible_tree.h"

namespace tessaro::test {
namespace {

QStringList CliLines(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(TESSARO_CLI), args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {QStringLiteral("failed: ") + QString::fromUtf8(process.readAllStandardError())};
    // Line ends as the system writes them (CR LF on Windows).
    QString text = QString::fromUtf8(process.readAllStandardOutput());
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split('\n');
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines the window should show: the key columns, every sample's figures, then the kept
// samples' figures (titled " Excluding marks") when there is an exclusion.
QStringList SideBySideLines(const QStringList& all, const QStringList& kept, int keys) {
    QStringList lines;
    for (int i = 0; i < all.size(); ++i) {
        QStringList fields = all[i].split(',');
        const QStringList more = i < kept.size() ? kept[i].split(',') : QStringList{};
        for (int c = keys; c < more.size(); ++c)
            fields << (i == 0 ? more[c] + QStringLiteral(" Excluding marks") : more[c]);
        lines << fields.join(',');
    }
    return lines;
}

// The rows of a list as the accessibility tree gives them, titles first.
QStringList AccessibleLines(QTableWidget* list) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
    if (table == nullptr || table->tableInterface() == nullptr)
        return {QStringLiteral("no table")};
    QAccessibleTableInterface* cells = table->tableInterface();
    QStringList lines;
    QStringList titles;
    for (int c = 0; c < cells->columnCount(); ++c)
        titles << cells->columnDescription(c);
    lines << titles.join(',');
    for (int r = 0; r < cells->rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < cells->columnCount(); ++c) {
            QAccessibleInterface* cell = cells->cellAt(r, c);
            fields << (cell != nullptr ? cell->text(QAccessible::Name) : QString());
        }
        lines << fields.join(',');
    }
    return lines;
}

void Choose(QComboBox* combo, const QString& name, const QString& choice) {
    EXPECT_EQ(combo->accessibleName(), name);  // a drop-down announces its choice as its text
    const int index = combo->findText(choice);
    ASSERT_GE(index, 0) << choice.toStdString();
    combo->setCurrentIndex(index);
}

struct PaneCase {
    std::int32_t deviceType;
    bool withMark;
    const char* length;     // as the window names it
    const char* cliLength;  // as --length takes it
    const char* preset;     // the window's day rating ("" for light)
    const char* cliPreset;
};

class PeriodsPaneTest : public DataViewTest, public ::testing::WithParamInterface<PaneCase> {
protected:
    void SetUp() override {
        DataViewTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }
    // 300 samples a minute apart as a download is saved; an exclusion of ten minutes beside.
    void Open(std::int32_t deviceType, bool withMark) {
        file = folder.filePath(QStringLiteral("site.TRec"));
        ManualClock clock(kNow);
        sim::SimMeterConfig config = sim::DefaultMeterConfig(deviceType, 0);
        config.storedSamples = 300;
        config.intervalSeconds = 60;
        sim::SimMeter meter(config, clock);
        const std::vector<std::uint8_t> bytes = BuildRecordFile(
            deviceType, static_cast<std::uint32_t>(kNow), meter.RecordParam(), meter.SampleBytes());
        ASSERT_TRUE(WriteRecordFile(deviceType, bytes, file.toStdString()));
        std::vector<std::uint8_t> read;
        ASSERT_TRUE(ReadRecordFile(read, file.toStdString()));
        host.recording.Adopt(deviceType, read);
        host.SetRecordFilePath(file.toStdString());
        if (withMark) {
            const std::int64_t start = host.recording.Record().header.Param().StartTime();
            SurveyMark mark;
            mark.from = start + 600;
            mark.to = start + 1200;
            mark.note = "Generator test run";
            ASSERT_TRUE(WriteMarksFile(MarksSidecarPath(file.toStdString()), {&mark, 1}));
        }
        view->ShowRecording();
    }

    QTemporaryDir folder;
    QString file;
};

TEST_P(PeriodsPaneTest, ListsWhatTheCommandLinePrints) {
    const PaneCase& c = GetParam();
    Open(c.deviceType, c.withMark);
    view->show();
    QAccessibleInterface* button =
        Find(view.get(), QAccessible::PushButton, QStringLiteral("Periods and Days..."));
    ASSERT_NE(button, nullptr);
    Press(Find(view.get(), QAccessible::PushButton, QStringLiteral("Periods and Days...")));
    PeriodsPane& pane = view->Periods();
    ASSERT_TRUE(Eventually([&pane] { return pane.isVisible(); }));  // an animated click
    Choose(pane.LengthChoice(), QStringLiteral("Period length"), QString::fromLatin1(c.length));
    if (*c.preset != '\0')
        Choose(pane.PresetChoice(), QStringLiteral("Day rating"), QString::fromLatin1(c.preset));
    EXPECT_EQ(pane.PresetChoice()->isEnabled(), *c.preset != '\0');

    const QStringList periodsArgs{"periods", file, "--length", c.cliLength};
    const QStringList kept = CliLines(periodsArgs);
    const QStringList all = CliLines(periodsArgs + QStringList{"--no-marks"});
    ASSERT_GT(all.size(), 1);
    EXPECT_EQ(AccessibleLines(pane.PeriodsList()),
              c.withMark ? SideBySideLines(all, kept, 2) : all);

    QStringList daysArgs{"days", file};
    if (*c.cliPreset != '\0')
        daysArgs << "--preset" << c.cliPreset;
    const QStringList keptDays = CliLines(daysArgs);
    const QStringList allDays = CliLines(daysArgs + QStringList{"--no-marks"});
    ASSERT_GT(allDays.size(), 1);
    EXPECT_EQ(AccessibleLines(pane.DaysList()),
              c.withMark ? SideBySideLines(allDays, keptDays, 1) : allDays);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodsPaneTest,
    ::testing::Values(PaneCase{kDeviceTypeSound, true, "1 h", "1h", "Lden", "lden"},
                      PaneCase{kDeviceTypeSound, true, "15 min", "15min", "DNL", "dnl"},
                      PaneCase{kDeviceTypeSound, false, "5 min", "5min", "CNEL", "cnel"},
                      PaneCase{kDeviceTypeLight, true, "1 min", "1min", "", ""},
                      PaneCase{kDeviceTypeLight, true, "1 day", "1d", "", ""}));

TEST_F(DataViewTest, PeriodsFollowANewMarkAndSayWhenNothingIsLoaded) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    host.SetRecordFilePath(folder.filePath(QStringLiteral("site.TRec")).toStdString());
    PeriodsPane& pane = view->Periods();
    pane.show();
    EXPECT_TRUE(pane.PeriodsShown().rows.empty());
    EXPECT_FALSE(pane.Message()->text().isEmpty());
    Load(TwentySoundSamples());
    ASSERT_FALSE(pane.PeriodsShown().rows.empty());
    const std::size_t columns = pane.PeriodsShown().titles.size();
    // An exclusion made in the view puts the kept samples' figures beside.
    ASSERT_TRUE(view->Marks().ExcludeRange(5, 9));
    EXPECT_GT(pane.PeriodsShown().titles.size(), columns);
    EXPECT_TRUE(pane.Message()->text().isEmpty());
}

}  // namespace
}  // namespace tessaro::test
