#pragma once

#include <optional>

#include <QWidget>

#include "report/level_alarm.h"
#include "report/live_series.h"

class QComboBox;
class QLabel;

namespace tessaro {

class CTrendWave;

// The Meter view's live trend: the readings Auto Refresh took this session, drawn with the
// Record view's chart, over a window the user picks ("Last 10 Minutes", "Last Hour",
// "Last 24 Hours", "Whole Session"), with the alarm limits as lines and a break in the curve
// where no reading came. The chart's accessible description reads out the point under its
// cursor, as the Record view's does.
class LiveTrend : public QWidget {
    Q_OBJECT

public:
    explicit LiveTrend(QWidget* parent = nullptr);
    ~LiveTrend() override;

    // Redraws from `series` in the chosen window; `unit` is "dB", "Lux" or "FC".
    void Show(const LiveSeries& series, const QString& unit, const AlarmLimits& limits);
    [[nodiscard]] LiveSeries::Window ChosenWindow() const;
    [[nodiscard]] CTrendWave& Chart() const { return *chart_; }
    [[nodiscard]] QComboBox& WindowList() const { return *window_; }
    // The points the last Show drew (gaps included).
    [[nodiscard]] int ShownPoints() const { return shownPoints_; }

Q_SIGNALS:
    // The user picked another window: the owner calls Show again.
    void WindowChanged();

private:
    QComboBox* window_ = nullptr;
    QLabel* windowLabel_ = nullptr;
    CTrendWave* chart_ = nullptr;
    int shownPoints_ = 0;
};

}  // namespace tessaro
