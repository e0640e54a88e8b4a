// The Record view's radios and check boxes act on their state, whatever turns it (a click, the
// keyboard, a screen reader's toggle, code); its zoom lists are named by their labels.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

#include "record_view/data_view_fixture.h"
#include "record_view/data_view_panes.h"
#include "record_view/pane_layout.h"
#include "record_view/spin_buttons.h"
#include "ui_base/app_state.h"
#include "widgets/my_list_ctrl.h"

namespace tessaro::test {
namespace {

// What a screen reader's "Toggle" does: no click, only the state changes.
void AccessibleToggle(QAbstractButton* button) {
    // An ASSERT in this helper returns from the helper alone, so a button without an accessible
    // interface fails the test but the caller still runs on.
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(access, nullptr);
    QAccessibleActionInterface* actions = access->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
}

void SetChecked(QAbstractButton* button) {
    // Flips whatever state the button has. Qt does not let the checked radio of an exclusive group
    // be unchecked, so a radio passed here has to be off for anything to change.
    button->setChecked(!button->isChecked());
}

using Turn = void (*)(QAbstractButton*);

TEST_F(DataViewTest, ToggledArrangementAndPanesMoveThePanes) {
    Load(TwentySoundSamples());
    for (const Turn turn : {Turn{AccessibleToggle}, Turn{SetChecked}}) {
        struct Step {
            QAbstractButton* button;
            bool list;
            bool trend;
            int arrangement;
        };
        // Each pass has to begin in the vertical arrangement with both panes shown, or the first
        // step would turn a radio that is already on. The steps end in that same state, so the
        // second way of turning starts where the first did.
        Form().verticalRadio->click();
        // The steps build on each other: each row holds the whole state expected after its button
        // is turned. The trend hidden in the fourth step, for example, has to stay hidden when the
        // fifth changes the arrangement.
        const Step steps[] = {
            {Form().horizontalRadio, true, true, kArrangementHorizontal},
            {Form().listCheck, false, true, kArrangementHorizontal},
            {Form().listCheck, true, true, kArrangementHorizontal},
            {Form().trendCheck, true, false, kArrangementHorizontal},
            {Form().verticalRadio, true, false, kArrangementVertical},
            {Form().trendCheck, true, true, kArrangementVertical},
        };
        for (std::size_t i = 0; i < std::size(steps); ++i) {
            SCOPED_TRACE(i);
            const Step& s = steps[i];
            turn(s.button);
            EXPECT_EQ(view->Model().Arrangement(), s.arrangement);
            EXPECT_EQ(host.app.TrendPos, s.arrangement);
            // The expected boxes come from the same layout function, fed with the view's present
            // size and column needs. This checks that the view applies the layout, not that the
            // layout's numbers are right.
            const PaneLayout expected = LayoutPanes(
                PaneBox::FromQRect(view->rect()), PaneBox::FromQRect(Form().placeholder), s.list,
                s.trend, s.arrangement, view->Panes().ListNeeds());
            EXPECT_EQ(Form().recordList->isVisible(), s.list);
            EXPECT_EQ(Form().chart->isVisible(), s.trend);
            // A pane left out of the layout has no box to compare; its visibility was checked
            // above.
            if (expected.recordList) {
                EXPECT_EQ(PaneBox::FromQRect(Form().recordList->geometry()), *expected.recordList);
            }
            if (expected.chart) {
                EXPECT_EQ(PaneBox::FromQRect(Form().chart->geometry()), *expected.chart);
            }
        }
    }
    EXPECT_TRUE(TakeShown().empty());
}

TEST_F(DataViewTest, ToggledNodeTagMarksThePoints) {
    Load(TwentySoundSamples());
    // On goes through the accessible action and off through setChecked, so each route is tried in
    // one direction.
    AccessibleToggle(Form().nodeTagCheck);
    EXPECT_EQ(ChartMarkerRadius(), 3);
    Form().nodeTagCheck->setChecked(false);
    EXPECT_EQ(ChartMarkerRadius(), 0);
}

TEST_F(DataViewTest, ToggledBrowseChoiceEnablesItsInputs) {
    Load(TwentySoundSamples());
    struct Step {
        QRadioButton* radio;
        bool days;
        bool months;
        bool range;
    };
    // The order matters: ending on allRadio leaves daysRadio off, so the second pass again starts
    // with a real change.
    const Step steps[] = {
        {Form().daysRadio, true, false, false},
        {Form().monthsRadio, false, true, false},
        {Form().rangeRadio, false, false, true},
        {Form().allRadio, false, false, false},
    };
    for (const Turn turn : {Turn{AccessibleToggle}, Turn{SetChecked}}) {
        for (const Step& s : steps) {
            turn(s.radio);
            // If the radio did not turn on, the input checks below would say nothing about this
            // choice, so the test stops here.
            ASSERT_TRUE(s.radio->isChecked());
            EXPECT_EQ(Form().daysEdit->isEnabled(), s.days)
                << s.radio->accessibleName().toStdString();
            EXPECT_EQ(Form().daysSpin->isEnabled(), s.days);
            EXPECT_EQ(Form().monthsEdit->isEnabled(), s.months);
            EXPECT_EQ(Form().monthsSpin->isEnabled(), s.months);
            EXPECT_EQ(Form().fromDate->isEnabled(), s.range);
            EXPECT_EQ(Form().toDate->isEnabled(), s.range);
        }
    }
}

// A choice turns one radio off and another on; it is handled once, by the one turned on. A count
// the view refuses shows that: one message per choice, not one per radio.
TEST_F(DataViewTest, AnArrangementChoiceIsHandledOnce) {
    Load(TwentySoundSamples());
    Form().horizontalRadio->click();
    // Drops any messages so far, so that the count below belongs to the vertical choice alone.
    TakeShown();
    Form().daysEdit->setText(QStringLiteral("many"));
    AccessibleToggle(Form().verticalRadio);
    EXPECT_EQ(TakeShown().size(), 1u);
    // With a readable count again, the next choice has to go through without a message and reach
    // the shared state.
    Form().daysEdit->setText(QStringLiteral("1"));
    Form().horizontalRadio->click();
    EXPECT_TRUE(TakeShown().empty());
    EXPECT_EQ(host.app.TrendPos, kArrangementHorizontal);
}

TEST_F(DataViewTest, ZoomListsAreNamedByTheirLabels) {
    for (QComboBox* list : {Form().xZoomCombo, Form().yZoomCombo}) {
        const QString caption = list == Form().xZoomCombo ? "X-Axis:" : "Y-Axis:";
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(access, nullptr);
        // Qt reports this relation for a QLabel whose buddy is the widget, so a list whose label
        // lost its buddy fails the size check before labels[0] is read.
        const auto labels = access->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << caption.toStdString();
        EXPECT_EQ(labels[0].first->text(QAccessible::Name), caption);
        EXPECT_EQ(labels[0].first->role(), QAccessible::StaticText);
    }
}

}  // namespace
}  // namespace tessaro::test
