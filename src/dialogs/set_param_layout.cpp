#include "dialogs/set_param_layout.h"

#include <QPainter>
#include <QWidget>

#include "dialogs/set_param_dlg.h"

namespace tessaro::set_param_form {

namespace {

// Form 312 for the two models, in dialog units, in tab order.
constexpr FormRow kForm[] = {
    {Kind::Frame, 0, "", "Meter", 7, 4, 269, 175, kBoth},
    {Kind::Label, 0, "Address(1-254):", "", 10, 13, 50, 11, kBoth},
    {Kind::Edit, CSetParamDlg::kIdAddress, "", "Address(1-254)", 62, 11, 29, 13, kBoth},
    {Kind::Label, 0, "Serial Number:", "", 136, 13, 49, 11, kBoth},
    {Kind::Edit, CSetParamDlg::kIdSerial, "", "Serial Number", 187, 11, 80, 13, kBoth},
    {Kind::Label, 0, "Test Name:", "", 11, 30, 41, 10, kBoth},
    {Kind::Edit, CSetParamDlg::kIdTestName, "", "Test Name", 62, 28, 205, 13, kBoth},
    {Kind::Frame, 0, "", "Recording", 7, 41, 269, 138, kBoth},
    {Kind::Label, 0, "Total Records:", "", 11, 52, 49, 11, kBoth},
    {Kind::ComboEdit, CSetParamDlg::kIdTotalRecords, "", "Total Records", 62, 50, 54, 104, kBoth},
    {Kind::Label, 0, "Interval:", "", 145, 52, 36, 11, kBoth},
    {Kind::Edit, CSetParamDlg::kIdInterval, "", "Interval", 187, 49, 42, 13, kBoth},
    {Kind::ComboList, CSetParamDlg::kIdIntervalUnit, "", "Interval unit", 230, 49, 37, 58, kBoth},
    {Kind::CentredText, CSetParamDlg::kIdDuration, "", "Recording duration", 144, 65, 124, 12,
     kBoth},
    {Kind::Frame, 0, "", "Alarm", 7, 77, 269, 102, kBoth},
    {Kind::Label, CSetParamDlg::kIdLuxUnitLabel, "Lux Unit:", "", 11, 86, 60, 11, kLight},
    {Kind::Radio, CSetParamDlg::kIdLuxRadio, "Lux", "", 86, 83, 48, 13, kLight},
    {Kind::Radio, CSetParamDlg::kIdFcRadio, "FC", "", 157, 83, 60, 13, kLight},
    {Kind::Label, CSetParamDlg::kIdLuxAlarmLabel, "Lux Alarm:", "", 11, 102, 65, 11, kLight},
    {Kind::Label, CSetParamDlg::kIdNoiseAlarmLabel, "Noise Alarm:", "", 11, 102, 53, 11, kSound},
    {Kind::RightLabel, 0, "Low", "", 77, 102, 15, 11, kBoth},
    {Kind::Edit, CSetParamDlg::kIdLuxAlarmLow, "", "Low", 95, 100, 33, 13, kLight},
    {Kind::Label, CSetParamDlg::kIdLuxLowUnit, "Lux", "", 130, 102, 16, 11, kLight},
    {Kind::Edit, CSetParamDlg::kIdNoiseLow, "", "Low", 95, 100, 33, 13, kSound},
    {Kind::Label, CSetParamDlg::kIdNoiseLowUnit, "dB", "", 130, 102, 10, 11, kSound},
    {Kind::RightLabel, 0, "High", "", 148, 102, 17, 11, kBoth},
    {Kind::Edit, CSetParamDlg::kIdLuxAlarmHigh, "", "High", 166, 100, 33, 13, kLight},
    {Kind::Label, CSetParamDlg::kIdLuxHighUnit, "Lux", "", 202, 102, 16, 11, kLight},
    {Kind::Edit, CSetParamDlg::kIdNoiseHigh, "", "High", 166, 100, 33, 13, kSound},
    {Kind::Label, CSetParamDlg::kIdNoiseHighUnit, "dB", "", 202, 102, 10, 11, kSound},
    // The sound meter's level group. Its left edge sits a little left of where the resource has
    // it, so that it frames its captions and radios rather than running through them; the light
    // meter has nothing to put in it.
    {Kind::Frame, 0, "", "Level", 213, 77, 63, 75, kSound},
    {Kind::Label, CSetParamDlg::kIdSampleLevelLabel, "SampleLevel:", "", 217, 86, 53, 10, kSound},
    {Kind::Radio, CSetParamDlg::kIdFast, "Fast", "", 216, 99, 26, 16, kSound},
    // The right-hand radios two units left of the resource's places, clear of the group's edge.
    {Kind::Radio, CSetParamDlg::kIdSlow, "Slow", "", 244, 99, 28, 16, kSound},
    {Kind::Label, CSetParamDlg::kIdNoiseLevelLabel, "NoiseLevel:", "", 217, 119, 53, 9, kSound},
    {Kind::Radio, CSetParamDlg::kIdWeightA, "A", "", 216, 131, 26, 16, kSound},
    {Kind::Radio, CSetParamDlg::kIdWeightC, "C", "", 244, 131, 28, 16, kSound},
    {Kind::Frame, 0, "", "Clock", 7, 147, 269, 32, kBoth},
    {Kind::Label, 0, "Current Time:", "", 11, 160, 60, 11, kBoth},
    {Kind::ReadOnlyEdit, CSetParamDlg::kIdCurrentTime, "", "Current Time", 76, 158, 82, 13, kBoth},
    {Kind::Frame, 0, "", "Start Mode", 165, 147, 110, 32, kBoth},
    // A little left of the resource's places, so "Immediately" keeps clear of its group's edge.
    {Kind::Radio, CSetParamDlg::kIdManual, "Manual", "", 171, 157, 44, 14, kBoth},
    {Kind::Radio, CSetParamDlg::kIdImmediately, "Immediately", "", 219, 157, 52, 14, kBoth},
    // Says while the user types when the limits are the wrong way round; empty otherwise.
    {Kind::Label, CSetParamDlg::kIdAlarmOrderNote, "", "Alarm limits", 7, 183, 269, 10, kBoth},
    {Kind::Button, CSetParamDlg::kIdDefault, "Default", "", 7, 197, 40, 18, kBoth},
    {Kind::DefaultButton, CSetParamDlg::kIdOk, "&OK", "", 149, 197, 56, 18, kBoth},
    {Kind::Button, CSetParamDlg::kIdCancel, "&Cancel", "", 220, 197, 56, 18, kBoth},
};

// A group box without a caption: the etched frame starts half a text line below its top, as the
// box would draw it with a caption.
class GroupFrame final : public QWidget {
public:
    explicit GroupFrame(QWidget* parent) : QWidget(parent) {
        // A frame covers the area of the controls inside it: the Meter frame spans 7 to 276
        // across, and the address edit starts at 62. Without this attribute a frame stacked above
        // such a control would take its clicks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // Draws outlines only: the painter starts without a brush, so what lies behind the frame stays
    // visible.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Only the top edge moves: a font 15 pixels high lowers it by 7, and the bottom stays in
        // place.
        const QRect r = rect().adjusted(0, fontMetrics().height() / 2, 0, 0);
        // An etched line: shadow, with a highlight one pixel further in.
        painter.setPen(palette().color(QPalette::Mid));
        // With a one-pixel pen drawRect covers one pixel more than the width and height it is
        // given. In a widget 100 pixels wide the shadow takes columns 0 to 98 and the highlight 1
        // to 99, so neither is clipped.
        painter.drawRect(r.left(), r.top(), r.width() - 2, r.height() - 2);
        painter.setPen(palette().color(QPalette::Light));
        // Drawn second, so the highlight wins at the two pixels where the outlines cross.
        painter.drawRect(r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 2);
    }
};

}  // namespace

// The span refers to a constant array with static storage, so it stays valid for the whole run and
// there is nothing to free.
std::span<const FormRow> Rows() {
    return kForm;
}

// A null profile gives 0, which shares no bit even with kBoth, so a mask test then drops the
// common rows too. A sound level profile gives kSound, which matches both kSound and kBoth rows.
unsigned ShownFor(const MeterProfile* profile) {
    return profile != nullptr ? ShownBit(profile->quantity) : 0u;
}

// A non-null parent owns the frame and deletes it with its other children; without a parent that
// falls to the caller.
QWidget* NewGroupFrame(QWidget* parent) {
    return new GroupFrame(parent);
}

}  // namespace tessaro::set_param_form
