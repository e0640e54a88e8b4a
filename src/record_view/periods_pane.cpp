// The Record view's periods and days window: choices, listings, and the figures without the
// excluded time beside them. Every figure comes from the report layer.
#include "record_view/periods_pane.h"

#include <algorithm>

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "report/local_clock.h"
#include "report/survey_days.h"
#include "report/survey_periods.h"

namespace tessaro {

namespace {

// Pairs a combo box text with its period length; the row's position in the table is also its index
// in the combo box.
struct LengthOption {
    const char* text;
    PeriodLength length;
};
constexpr LengthOption kLengths[] = {{"1 min", PeriodLength::Minute},
                                     {"5 min", PeriodLength::FiveMinutes},
                                     {"15 min", PeriodLength::FifteenMinutes},
                                     {"1 h", PeriodLength::Hour},
                                     {"1 day", PeriodLength::Day}};
// An index into kLengths, so it has to move with its row when rows are added or reordered.
constexpr int kDefaultLength = 3;  // 1 h

// Fills the day rating box in this order, and Refresh turns the box's index back into a preset
// through the same array; its clamp to 0..3 has to follow the array's size.
constexpr DayPreset kPresets[] = {DayPreset::Lden, DayPreset::Ldn, DayPreset::Dnl, DayPreset::Cnel};

// A read-only list selected by whole rows. With tab key navigation off, Tab moves on to the next
// widget instead of stepping through the cells.
QTableWidget* NewList(const QString& name, QWidget* parent) {
    auto* list = new QTableWidget(parent);
    list->setAccessibleName(name);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setTabKeyNavigation(false);
    list->verticalHeader()->setVisible(false);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return list;
}

}  // namespace

// Qt::Window gives the pane a window of its own even with a parent, which still owns it. The
// choices are filled and set before their signals are connected, so building the pane computes
// nothing.
PeriodsPane::PeriodsPane(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("periodsPane"));
    setWindowTitle(QStringLiteral("Periods and Days"));
    setAccessibleName(QStringLiteral("Periods and Days"));

    auto* choices = new QFormLayout;
    choices->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    lengthCombo_ = new QComboBox(this);
    lengthCombo_->setAccessibleName(QStringLiteral("Period length"));
    for (const LengthOption& choice : kLengths)
        lengthCombo_->addItem(QString::fromLatin1(choice.text));
    lengthCombo_->setCurrentIndex(kDefaultLength);
    auto* lengthLabel = new QLabel(QStringLiteral("Period &length:"), this);
    lengthLabel->setBuddy(lengthCombo_);
    choices->addRow(lengthLabel, lengthCombo_);

    presetCombo_ = new QComboBox(this);
    presetCombo_->setAccessibleName(QStringLiteral("Day rating"));
    for (DayPreset preset : kPresets)
        presetCombo_->addItem(QString::fromLatin1(CompositeName(preset).data(),
                                                  static_cast<int>(CompositeName(preset).size())));
    presetLabel_ = new QLabel(QStringLiteral("Day &rating:"), this);
    presetLabel_->setBuddy(presetCombo_);
    choices->addRow(presetLabel_, presetCombo_);

    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setAccessibleName(QString());

    tabs_ = new QTabWidget(this);
    tabs_->setAccessibleName(QStringLiteral("Periods and Days"));
    periodsList_ = NewList(QStringLiteral("Periods"), tabs_);
    daysList_ = NewList(QStringLiteral("Days"), tabs_);
    tabs_->addTab(periodsList_, QStringLiteral("&Periods"));
    tabs_->addTab(daysList_, QStringLiteral("&Days"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(message_);
    layout->addWidget(tabs_, 1);
    resize(760, 420);

    // A new choice makes the listings stale but not the source: the campaign already fetched is
    // used again.
    connect(lengthCombo_, &QComboBox::currentIndexChanged, this, [this] {
        stale_ = true;
        RefreshIfShown();
    });
    connect(presetCombo_, &QComboBox::currentIndexChanged, this, [this] {
        stale_ = true;
        RefreshIfShown();
    });
}

// Keeps the marks and only notes that the campaign is out of date. While the window is hidden
// nothing is fetched or computed; the next showEvent does it, once for however many changes came
// before.
void PeriodsPane::SourceChanged(std::vector<SurveyMark> marks) {
    marks_ = std::move(marks);
    sourceStale_ = true;
    stale_ = true;
    RefreshIfShown();
}

void PeriodsPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_)
        Refresh();
}

void PeriodsPane::RefreshIfShown() {
    if (isVisible())
        Refresh();
}

// Fetches the campaign again if the source changed, then computes both tables, gathers the
// problems met on the way and fills the lists. Both tables are reset first, so a failed
// computation leaves an empty list and not the figures of an earlier choice.
void PeriodsPane::Refresh() {
    stale_ = false;
    if (sourceStale_) {
        // With no source set, or none delivered, the campaign stays empty and the pane says there
        // are no samples.
        campaign_ = source_ ? source_() : std::nullopt;
        sourceStale_ = false;
    }
    periods_ = {};
    days_ = {};
    QStringList problems;
    const bool sound = campaign_ && campaign_->Sound();
    presetCombo_->setEnabled(sound);
    presetLabel_->setEnabled(sound);
    if (campaign_ && !campaign_->samples.empty()) {
        const Campaign& campaign = *campaign_;
        const bool excluding = HasExclusions(marks_);
        const std::vector<bool> kept = KeptByMarks(campaign, marks_);
        // The clamp keeps the index inside the table even when the combo box has no current item
        // (-1).
        const PeriodLength length = kLengths[std::clamp(lengthCombo_->currentIndex(), 0, 4)].length;

        // The same listing of every sample and of the kept ones, side by side when they differ.
        auto periodsOf = [&](const std::vector<bool>* flags) -> std::optional<SurveyTable> {
            const PeriodsResult result = ComputePeriods(campaign, length, flags);
            if (!result.error.empty()) {
                problems << QString::fromStdString(result.error);
                return std::nullopt;
            }
            return PeriodsTable(campaign, result.periods);
        };
        auto daysOf = [&](const std::vector<bool>* flags) -> std::optional<SurveyTable> {
            // Sound days are rated by the chosen preset; other recordings get periods of one day,
            // whatever period length is chosen, and their rating box is disabled above.
            if (sound) {
                const DayRating rating =
                    PresetRating(kPresets[std::clamp(presetCombo_->currentIndex(), 0, 3)]);
                const SurveyDaysResult result = ComputeSurveyDays(campaign, rating, flags);
                if (!result.error.empty()) {
                    problems << QString::fromStdString(result.error);
                    return std::nullopt;
                }
                return SoundDaysTable(rating, result.days);
            }
            const PeriodsResult result = ComputePeriods(campaign, PeriodLength::Day, flags);
            if (!result.error.empty()) {
                problems << QString::fromStdString(result.error);
                return std::nullopt;
            }
            return LightDaysTable(campaign, result.periods);
        };
        // Runs a listing over every sample (null flags) and, if marks exclude time, again over the
        // kept ones. `keys` is the number of leading columns that name a row, such as 2 for Start
        // and End. If the first run fails the table is empty; if only the second fails, the full
        // listing still shows, with the problem above it.
        auto both = [&](auto&& of, std::size_t keys) -> SurveyTable {
            std::optional<SurveyTable> all = of(nullptr);
            if (!all)
                return {};
            if (!excluding)
                return *all;
            std::optional<SurveyTable> without = of(&kept);
            return without ? SideBySide(*all, *without, keys) : *all;
        };
        periods_ = both(periodsOf, 2);  // Start, End
        days_ = both(daysOf, 1);        // Date
    } else {
        problems << QStringLiteral("No samples to list.");
    }
    // The periods and the days can fail for the same reason, which is then told once.
    problems.removeDuplicates();
    message_->setText(problems.join(QLatin1Char('\n')));
    message_->setAccessibleName(message_->text());
    message_->setVisible(!problems.isEmpty());
    FillList(*periodsList_, periods_);
    FillList(*daysList_, days_);
}

void PeriodsPane::FillList(QTableWidget& list, const SurveyTable& table) {
    // clear() drops items and headers but keeps the dimensions, so both counts are set anew; an
    // empty table leaves no rows or columns.
    list.clear();
    list.setColumnCount(static_cast<int>(table.titles.size()));
    list.setRowCount(static_cast<int>(table.rows.size()));
    QStringList titles;
    for (const std::string& title : table.titles)
        titles << QString::fromStdString(title);
    list.setHorizontalHeaderLabels(titles);
    for (int r = 0; r < list.rowCount(); ++r) {
        const std::vector<std::string> texts = RowTexts(table.rows[static_cast<std::size_t>(r)]);
        // Stops at the shorter of the row's texts and the titles. The same index reads the cell's
        // kind below, so RowTexts must not give more texts than the row has cells.
        for (int c = 0; c < static_cast<int>(texts.size()) && c < list.columnCount(); ++c) {
            auto* item =
                new QTableWidgetItem(QString::fromStdString(texts[static_cast<std::size_t>(c)]));
            const SurveyCell::Kind kind =
                table.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].kind;
            // Figures are set to the right so their digits line up down a column; other kinds keep
            // the default alignment.
            if (kind == SurveyCell::Kind::Count || kind == SurveyCell::Kind::Number)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The list takes ownership of the item and deletes it on the next clear().
            list.setItem(r, c, item);
        }
    }
}

}  // namespace tessaro
