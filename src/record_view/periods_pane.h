#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QWidget>

#include "report/survey_campaign.h"
#include "report/survey_marks.h"
#include "report/survey_tables.h"

class QComboBox;
class QLabel;
class QTabWidget;
class QTableWidget;

namespace tessaro {

// The periods and days of the recording or campaign the Record view shows, in a window of
// their own: a period length and (for sound) a day rating to choose, the listings as the
// report layer makes them, and, when marks exclude time, the figures of the kept samples
// beside. The figures are made again only while the window is shown.
class PeriodsPane : public QWidget {
    Q_OBJECT
public:
    explicit PeriodsPane(QWidget* parent);

    // Where the samples come from (none when nothing is loaded): asked only when the
    // listings are made, so a browse or a mark costs nothing while the window is hidden.
    using Source = std::function<std::optional<Campaign>()>;
    void SetSource(Source source) { source_ = std::move(source); }
    // The samples or the marks over them changed.
    void SourceChanged(std::vector<SurveyMark> marks);

    // The listings as shown (for tests and the accessibility tree's rows).
    [[nodiscard]] const SurveyTable& PeriodsShown() const { return periods_; }
    [[nodiscard]] const SurveyTable& DaysShown() const { return days_; }
    [[nodiscard]] QComboBox* LengthChoice() const { return lengthCombo_; }
    [[nodiscard]] QComboBox* PresetChoice() const { return presetCombo_; }
    [[nodiscard]] QTableWidget* PeriodsList() const { return periodsList_; }
    [[nodiscard]] QTableWidget* DaysList() const { return daysList_; }
    [[nodiscard]] QLabel* Message() const { return message_; }

    // Makes the listings now (the window does when it is shown or its source changes).
    void Refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RefreshIfShown();
    void FillList(QTableWidget& list, const SurveyTable& table);

    QComboBox* lengthCombo_ = nullptr;
    QComboBox* presetCombo_ = nullptr;
    QLabel* presetLabel_ = nullptr;
    QLabel* message_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableWidget* periodsList_ = nullptr;
    QTableWidget* daysList_ = nullptr;
    Source source_;
    std::optional<Campaign> campaign_;
    std::vector<SurveyMark> marks_;
    SurveyTable periods_;
    SurveyTable days_;
    bool stale_ = true;
    bool sourceStale_ = true;
};

}  // namespace tessaro
