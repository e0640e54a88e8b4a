#pragma once

#include <utility>
#include <vector>

#include <QFont>
#include <QRect>
#include <QWidget>

#include "model/meter_texts.h"
#include "model/param_list.h"
#include "report/level_alarm.h"
#include "ui_base/command_ids.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

namespace tessaro {

class CMeterPanel;
class LiveSeries;
class LiveTrend;
class CMyListCtrl;
class MeterParam;
class ViewHost;

// The Meter view (form 310): a row of controls along the top, the live meter panel on the left
// and the "Setting Parameters" and "Record Parameters" lists on the right. Its buttons send
// their commands to the main frame; it follows the host's MeterUpdates ("UpdataControl",
// "RefreshDisp", the buttons and the lists) and reads the state from the host.
// Only one Meter view exists: a second one warns and removes itself (see Registered()).
class CVireoView : public QWidget {
    Q_OBJECT

public:
    // Control identifiers of form 310.
    enum ControlId : int {
        kAutoRefresh = 1021,
        kInterval = 1222,
        kRefresh = 1121,
        kSetTime = 1013,
        kReadParam = 1120,
        kSetParam = 1012,
        kDataDownload = 1030,
        kStopRecording = 1031,
        kPanelPlaceholder = 1223,
        kSetParamList = 1048,
        kRecordParamList = 1003,
    };

    static constexpr int kMinScrollWidth = 200;
    static constexpr int kMinScrollHeight = 100;
    // The narrowest the parameter lists become, and the room kept after the last button.
    static constexpr int kLeastListWidth = 160;
    static constexpr int kFormMargin = 4;

    explicit CVireoView(ViewHost& host, QWidget* parent = nullptr);
    ~CVireoView() override;

    // True when this view became the Meter view; false when another one already was, in which
    // case this one has warned, hidden itself and will be deleted from the event loop.
    [[nodiscard]] bool Registered() const { return registered_; }

    // "UpdataControl": controls follow the link state, then the panel is redrawn.
    void UpdataControl();
    // The least size of the form with the panel and the lists side by side: narrower views
    // stack them instead (Stacked), shorter ones scroll.
    [[nodiscard]] QSize LeastFormSize() const;
    // Whether the view is too narrow for the lists beside the panel: the control row then wraps,
    // the panel comes first and the lists follow it across the whole width, so the reading and
    // the values stay whole; the view scrolls down to the rest.
    [[nodiscard]] bool Stacked() const { return stacked_; }
    // The height each list is given when stacked.
    static constexpr int kStackedListHeight = 260;
    // The width beside the panel below which the lists' two columns no longer show whole.
    static constexpr int kReadableListWidth = 340;
    // Enables each command button exactly when its command can run (the menus' rule).
    void UpdateButtons();
    // "RefreshDisp": the panel from the latest status.
    void RefreshDisp();
    // The live trend from `series` (kept for redrawing when the user picks another window; it
    // must outlive this view), in `unit`, with the alarm `limits` as lines.
    void ShowLiveTrend(const LiveSeries& series, const QString& unit, const AlarmLimits& limits);
    [[nodiscard]] LiveTrend& Trend() const { return *trend_; }
    // The least height the trend is shown at, below the face and the lists; with less room, or
    // stacked, it folds away so the reading and the values come first.
    static constexpr int kLeastTrendHeight = 150;
    // Refills one of the two parameter lists from `block` (null: labels only).
    void FillParamList(tessaro::ParamList list, const MeterParam* block);

    // The control with a form 310 identifier, or null.
    [[nodiscard]] QWidget* Control(int id) const;
    [[nodiscard]] CMeterPanel& Panel() const { return *panel_; }
    [[nodiscard]] CMyListCtrl& ParamList(tessaro::ParamList list) const;
    // The panel rectangle after the last layout, in the form's coordinates.
    [[nodiscard]] QRect PanelRect() const { return panelRect_; }
    // The form itself (inside the view's scroll area): the coordinates of the layout.
    [[nodiscard]] QWidget& Form() const { return *form_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    QPushButton* AddButton(int id, const QString& text, QRect rect, CommandId command);
    void OnInitialUpdate();
    void LayoutControls();
    // Picks side by side or stacked for the width the view has, and the form's least size.
    void ChooseArrangement();
    // Stacked: wraps the control row into `width`; returns the bottom of the last row.
    int FlowControlRow(int width);
    // Scrolls the reading (the clock and the large digits) into view when it is not.
    void ShowReading();
    // The host's MeterUpdates: redraws what changed.
    void OnMeterChanged(unsigned parts);
    void OnAutoRefreshClicked(bool checked);
    void OnIntervalChanged(int index);

    ViewHost& host_;
    QFont formFont_;
    QFont listFont_;
    QScrollArea* scroll_ = nullptr;
    QWidget* form_ = nullptr;
    QCheckBox* autoRefresh_ = nullptr;
    QLabel* intervalLabel_ = nullptr;
    QComboBox* interval_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* setTime_ = nullptr;
    QPushButton* readParam_ = nullptr;
    QPushButton* setParam_ = nullptr;
    QPushButton* dataDownload_ = nullptr;
    QPushButton* stopRecording_ = nullptr;
    QFrame* placeholder_ = nullptr;
    CMeterPanel* panel_ = nullptr;
    CMyListCtrl* setParamList_ = nullptr;
    CMyListCtrl* recordParamList_ = nullptr;
    LiveTrend* trend_ = nullptr;
    const LiveSeries* trendSeries_ = nullptr;
    QString trendUnit_;
    AlarmLimits trendLimits_;
    QRect panelRect_;
    MeterDisplay display_;
    MeterParamText paramText_;
    bool registered_ = false;
    bool stacked_ = false;
    // The control row and the lists' places as the form lays them out side by side.
    std::vector<std::pair<QWidget*, QRect>> rowPlaces_;
    QPoint listPlace_;
    int panelTop_ = 0;
};

}  // namespace tessaro
