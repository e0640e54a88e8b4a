#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>

#include <QDialog>
#include <QTimer>

#include "model/meter_param.h"
#include "report/param_rules.h"
#include "widgets/form_units.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tessaro {

class Prompter;

// The Set Parameters dialog on a copy of parameter set 1: the caller copies the block in, runs
// the dialog and takes `block` back when it ends with OK. It shows the controls of the connected
// model only; the values and their rules are the ParamForm of report/param_rules, which this
// window only shows and reads.
class CSetParamDlg : public QDialog {
    Q_OBJECT

public:
    // Control identifiers of form 312 (the labels without one are not listed).
    enum ControlId : int {
        kIdOk = 1,
        kIdCancel = 2,
        kIdAddress = 1022,
        kIdSerial = 1023,
        kIdIntervalUnit = 1024,
        kIdInterval = 1035,
        kIdLuxAlarmLow = 1036,
        kIdLuxAlarmHigh = 1037,
        kIdDuration = 1046,
        kIdTestName = 1047,
        kIdLuxRadio = 1243,
        kIdFcRadio = 1244,
        kIdManual = 1054,
        kIdImmediately = 1055,
        kIdTotalRecords = 1116,
        kIdCurrentTime = 1225,
        kIdDefault = 1233,
        kIdLuxLowUnit = 1238,
        kIdLuxHighUnit = 1239,
        kIdLuxUnitLabel = 1997,
        kIdLuxAlarmLabel = 1998,
        kIdNoiseAlarmLabel = 1999,
        kIdNoiseLow = 2001,
        kIdNoiseHigh = 2002,
        kIdNoiseLowUnit = 2003,
        kIdNoiseHighUnit = 2004,
        kIdSampleLevelLabel = 2010,
        kIdFast = 2011,
        kIdSlow = 2012,
        kIdNoiseLevelLabel = 2013,
        kIdWeightA = 2014,
        kIdWeightC = 2015,
        // Not in the form's resource: the note under the groups about the limits' order.
        kIdAlarmOrderNote = 2020,
    };

    CSetParamDlg(std::int32_t deviceType, std::uint16_t clockAux, Prompter& prompter,
                 QWidget* parent = nullptr);
    ~CSetParamDlg() override;

    MeterParam block;

    // The set-up that runs when the dialog is first shown: the model's choices, the block's
    // values (the defaults for a block never written) and the clock. Runs once.
    void InitDialog();

    // The control with a form identifier, or null when the connected model has none.
    [[nodiscard]] QWidget* Control(int id) const;
    // The dialog units the form is laid out in (from the form font).
    [[nodiscard]] const FormUnits& Units() const { return units_; }
    // The values the controls hold now.
    [[nodiscard]] ParamForm Form() const;

    // The clock the current-time field shows; the system clock unless a test sets one.
    void SetClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }
    // One tick of the one-second clock.
    void TickClock();
    [[nodiscard]] const QTimer& ClockTimer() const { return clockTimer_; }

    void setVisible(bool visible) override;

public slots:
    // OK: takes the form into `block` and closes, or says what is wrong and stays open.
    void done(int result) override;

private:
    void CreateControls();
    void WriteForm(const ParamForm& form);
    void ApplyDefaultsClicked();
    void UnitClicked();
    void UpdateUnitLabels();
    void CheckAlarmRange(int id);
    void CheckInterval();
    void CheckTotalRecords();
    // Shows or clears the note about the alarm limits' order as the user types either limit.
    void UpdateAlarmOrderNote();
    void UpdateDuration(bool fromSelection);
    void ShowRangeMessage(const std::u16string& message, int id);
    void FocusField(ParamField field);
    // Whether the form shows the light meter's or the sound meter's alarm.
    [[nodiscard]] bool ShowsLux() const;
    [[nodiscard]] bool ShowsNoise() const;
    [[nodiscard]] QLineEdit* Edit(int id) const;
    [[nodiscard]] QRadioButton* Radio(int id) const;
    [[nodiscard]] QLabel* Label(int id) const;

    std::int32_t deviceType_;
    std::uint16_t clockAux_;
    Prompter& prompter_;
    FormUnits units_;
    std::map<int, QWidget*> controls_;
    QComboBox* totalRecords_ = nullptr;
    QComboBox* intervalUnit_ = nullptr;
    int workLed_ = 0;  // the Work LED entry: no window shows it for these models, but OK keeps it
    int luxUnit_ = 0;  // the unit the light limits are labelled in
    bool initialised_ = false;
    QTimer clockTimer_;
    std::function<std::time_t()> clock_;
};

}  // namespace tessaro
