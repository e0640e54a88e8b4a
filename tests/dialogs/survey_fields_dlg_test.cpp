// The Survey Fields and Report dialogs as a screen reader or UI automation meets them: every
// control found by its role and accessible name, typed into and pressed through the
// accessibility interfaces, and by the keyboard.
#include <functional>
#include <memory>

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "dialogs/report_template_dlg.h"
#include "dialogs/survey_fields_dlg.h"
#include "ui_support/accessible_tree.h"
#include "ui_support/scripted_prompter.h"

namespace tessaro {
namespace {

using test::Eventually;
using test::Find;
using test::FindLabelled;
using test::Press;
using test::SetThroughAccessibility;
using test::Walk;

struct SurveyFieldsFixture : ::testing::Test {
    std::unique_ptr<CSurveyFieldsDlg> Open(const SurveyForm& form, bool exposure) {
        auto d = std::make_unique<CSurveyFieldsDlg>(form, exposure, prompter);
        d->show();
        d->activateWindow();
        return d;
    }
    QAccessibleInterface* Edit(QWidget* d, const char* caption) {
        return Find(d, QAccessible::EditableText, QString::fromUtf8(caption));
    }
    test::ScriptedPrompter prompter;
};

// Every control is heard by a name: the fields by their captions (also as their label
// relation), the buttons by their text, the drift by its value with its role as description.
TEST_F(SurveyFieldsFixture, EveryControlIsNamed) {
    SurveyForm form;
    form.calBefore = "94.0";
    form.calAfter = "94.3";
    auto d = Open(form, true);
    for (const char* caption :
         {"Title:", "Site:", "Position:", "Operator:", "Weather:", "Note:",
          "Calibration Before(dB):", "Calibration After(dB):", "Exposure Time(h):"}) {
        QAccessibleInterface* field = Edit(d.get(), caption);
        ASSERT_NE(field, nullptr) << caption;
        const auto labels = field->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << caption;
        EXPECT_EQ(labels[0].first->text(QAccessible::Name), caption);
    }
    EXPECT_NE(Find(d.get(), QAccessible::PushButton, QStringLiteral("OK")), nullptr);
    EXPECT_NE(Find(d.get(), QAccessible::PushButton, QStringLiteral("Cancel")), nullptr);
    QAccessibleInterface* drift = Find(d.get(), QAccessible::StaticText, QStringLiteral("0.3 dB"));
    ASSERT_NE(drift, nullptr);
    EXPECT_EQ(drift->text(QAccessible::Description), "Calibration drift");

    // Nothing a user can reach is nameless.
    Walk(QAccessible::queryAccessibleInterface(d.get()), [](QAccessibleInterface* n) {
        const auto role = n->role();
        if (n->state().invisible ||
            (role != QAccessible::EditableText && role != QAccessible::PushButton &&
             role != QAccessible::StaticText))
            return;
        EXPECT_FALSE(n->text(QAccessible::Name).isEmpty()) << role;
    });

    // Without the workplace template there is no exposure time to give.
    auto plain = Open(form, false);
    EXPECT_EQ(Edit(plain.get(), "Exposure Time(h):"), nullptr);
    EXPECT_EQ(plain->Field(SurveyField::Exposure), nullptr);
}

// While typing, the drift follows both levels and a line says what a level does not accept,
// without a box; the line goes when the text is right again.
TEST_F(SurveyFieldsFixture, TypingShowsTheDriftAndWhatIsNotAccepted) {
    auto d = Open({}, false);
    EXPECT_EQ(d->Drift()->text(), "not given");
    SetThroughAccessibility(Edit(d.get(), "Calibration Before(dB):"), QStringLiteral("94.0"));
    SetThroughAccessibility(Edit(d.get(), "Calibration After(dB):"), QStringLiteral("95.2"));
    const QString exceeded =
        QStringLiteral("1.2 dB: more than 1.0 dB, the measurement is not valid");
    EXPECT_NE(Find(d.get(), QAccessible::StaticText, exceeded), nullptr);
    EXPECT_FALSE(d->Problem()->isVisible());

    auto* after = qobject_cast<QLineEdit*>(d->Field(SurveyField::CalAfter));
    after->setFocus();
    QTest::keyClicks(after, QStringLiteral(" dB"));
    const QString refused =
        QStringLiteral("Calibration After(dB) expects decibels from 0 to 200, not '95.2 dB'.");
    EXPECT_TRUE(d->Problem()->isVisible());
    EXPECT_NE(Find(d.get(), QAccessible::StaticText, refused), nullptr);
    EXPECT_EQ(d->Drift()->text(), "not given");
    EXPECT_TRUE(prompter.messages.empty());

    for (int i = 0; i < 3; ++i)
        QTest::keyClick(after, Qt::Key_Backspace);
    EXPECT_FALSE(d->Problem()->isVisible());
    EXPECT_EQ(d->Drift()->text(), exceeded);
}

// OK refuses what the rule refuses, by the button (pressed through the accessibility tree) and
// by Enter in a field: a message, the focus on the field, the dialog still open. Once right,
// OK takes every field as typed.
TEST_F(SurveyFieldsFixture, OkAndEnterRefuseALevelTheRuleRefuses) {
    auto d = Open({}, true);
    SetThroughAccessibility(Edit(d.get(), "Site:"), QString(60, QLatin1Char('S')));
    SetThroughAccessibility(Edit(d.get(), "Exposure Time(h):"), QStringLiteral("8h"));
    auto* site = d->Field(SurveyField::Site);
    site->setFocus();

    Press(Find(d.get(), QAccessible::PushButton, QStringLiteral("OK")));
    ASSERT_TRUE(Eventually([&] { return !prompter.messages.empty(); }));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text,
              "Exposure Time(h) expects hours, more than 0 and at most 168, not '8h'.");
    EXPECT_EQ(prompter.messages[0].icon, Prompter::Icon::Information);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->focusWidget(), d->Field(SurveyField::Exposure));

    SetThroughAccessibility(Edit(d.get(), "Exposure Time(h):"), QStringLiteral("7.5"));
    SetThroughAccessibility(Edit(d.get(), "Calibration Before(dB):"), QStringLiteral("loud"));
    site->setFocus();
    QTest::keyClick(site, Qt::Key_Return);
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[1].text,
              "Calibration Before(dB) expects decibels from 0 to 200, not 'loud'.");
    EXPECT_EQ(d->focusWidget(), d->Field(SurveyField::CalBefore));
    EXPECT_TRUE(d->isVisible());

    SetThroughAccessibility(Edit(d.get(), "Calibration Before(dB):"), QStringLiteral("114.0"));
    auto* note = qobject_cast<QPlainTextEdit*>(d->Field(SurveyField::Note));
    note->setFocus();
    QTest::keyClicks(note, QStringLiteral("gusts"));
    QTest::keyClick(note, Qt::Key_Return);  // a new line in the notes, not OK
    QTest::keyClicks(note, QStringLiteral("rain at 14:00"));
    EXPECT_TRUE(d->isVisible());
    QTest::keyClick(site, Qt::Key_Enter);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(prompter.messages.size(), 2u);
    const SurveyForm taken = d->Form();
    EXPECT_EQ(taken.site, std::string(60, 'S'));
    EXPECT_EQ(taken.note, "gusts\nrain at 14:00");
    EXPECT_EQ(taken.calBefore, "114.0");
    EXPECT_EQ(taken.exposure, "7.5");
}

// The dialog opens with the fields it is given (an archived recording's) and Cancel keeps
// nothing: a refused level does not hold Cancel up.
TEST_F(SurveyFieldsFixture, OpensWithTheGivenFieldsAndCancelAlwaysCloses) {
    SurveyForm form;
    form.title = "Quarry, week 3";
    form.operatorName = "B. Surveyor";
    form.note = "first line\nsecond line";
    form.calBefore = "x";
    auto d = Open(form, false);
    EXPECT_EQ(d->Form(), form);
    EXPECT_TRUE(d->Problem()->isVisible());
    Press(Find(d.get(), QAccessible::PushButton, QStringLiteral("Cancel")));
    EXPECT_TRUE(Eventually([&] { return !d->isVisible(); }));
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_TRUE(prompter.messages.empty());
}

// Fields kept in the archive are shown, not edited, and a level stored out of today's range
// does not hold OK up; the title and the exposure time stay open and checked.
TEST_F(SurveyFieldsFixture, KeptFieldsAreShownOnly) {
    SurveyForm form;
    form.site = "Quarry gate";
    form.calBefore = "250.0";
    auto d = Open(form, true);
    d->KeepSurveyFields(QStringLiteral("Kept in the archive."));
    QAccessibleInterface* site = Edit(d.get(), "Site:");
    ASSERT_NE(site, nullptr);
    EXPECT_TRUE(site->state().readOnly);
    EXPECT_FALSE(Edit(d.get(), "Title:")->state().readOnly);
    EXPECT_NE(Find(d.get(), QAccessible::StaticText, QStringLiteral("Kept in the archive.")),
              nullptr);
    EXPECT_FALSE(d->Problem()->isVisible());
    SetThroughAccessibility(Edit(d.get(), "Exposure Time(h):"), QStringLiteral("0"));
    QTest::keyClick(d->Field(SurveyField::Title), Qt::Key_Return);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(d->focusWidget(), d->Field(SurveyField::Exposure));
    SetThroughAccessibility(Edit(d.get(), "Exposure Time(h):"), QStringLiteral("4"));
    QTest::keyClick(d->Field(SurveyField::Title), Qt::Key_Return);
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST(ReportTemplateDlg, TemplatesFitTheMeterAndThePresetFollowsTheChoice) {
    ReportChoice initial;
    initial.kind = ReportTemplate::Lighting;  // does not fit a sound recording
    initial.preset = DayPreset::Cnel;
    initial.paper = PaperSize::Letter;
    CReportTemplateDlg d(initial, true, true);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    auto radio = [&](const char* name) {
        return Find(&d, QAccessible::RadioButton, QString::fromUtf8(name));
    };
    for (const char* name :
         {"Environmental noise", "Workplace noise", "Lighting survey", "Plain report"})
        ASSERT_NE(radio(name), nullptr) << name;
    EXPECT_TRUE(radio("Lighting survey")->state().disabled);
    EXPECT_FALSE(radio("Workplace noise")->state().disabled);
    EXPECT_TRUE(radio("Environmental noise")->state().checked);
    QAccessibleInterface* preset =
        FindLabelled(&d, QAccessible::ComboBox, QStringLiteral("Survey days:"));
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->text(QAccessible::Value), "CNEL");
    EXPECT_FALSE(preset->state().disabled);
    ASSERT_NE(FindLabelled(&d, QAccessible::ComboBox, QStringLiteral("Paper:")), nullptr);

    // Chosen through the accessibility tree: the preset, which only the environmental survey
    // days use, is disabled; back by the keyboard, it comes back.
    radio("Workplace noise")
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(d.Choice().kind, ReportTemplate::Workplace);
    EXPECT_TRUE(preset->state().disabled);
    d.TemplateButton(ReportTemplate::Workplace)->setFocus();
    QTest::keyClick(d.TemplateButton(ReportTemplate::Workplace), Qt::Key_Up);
    EXPECT_EQ(d.Choice().kind, ReportTemplate::Environmental);
    EXPECT_FALSE(preset->state().disabled);
    EXPECT_EQ(d.Choice().paper, PaperSize::Letter);
    EXPECT_EQ(d.Choice().preset, DayPreset::Cnel);

    // A light recording: only the lighting survey and the plain report; a printer keeps its
    // own paper.
    CReportTemplateDlg light(ReportChoice{}, false, false);
    light.show();
    EXPECT_TRUE(Find(&light, QAccessible::RadioButton, QStringLiteral("Environmental noise"))
                    ->state()
                    .disabled);
    EXPECT_EQ(light.Choice().kind, ReportTemplate::Lighting);
    EXPECT_EQ(FindLabelled(&light, QAccessible::ComboBox, QStringLiteral("Paper:")), nullptr);
    EXPECT_FALSE(light.PresetBox()->isEnabled());
}

// The Archive view's Edit: the survey fields of archived recordings, only what is typed taken.
QLineEdit* Line(const CSurveyFieldsDlg& d, SurveyField field) {
    return qobject_cast<QLineEdit*>(d.Field(field));
}

archive::RecordingInfo WithSurvey(archive::SurveyFields survey) {
    archive::RecordingInfo info;
    info.id = 1;
    info.testName = "Night";
    info.survey = std::move(survey);
    return info;
}

TEST(SurveyFieldsDlgArchived, CalibrationIsCheckedOnOkAndAWrongValueKeepsTheDialogOpen) {
    archive::SurveyFields survey;
    survey.calBefore = 94.0;
    test::ScriptedPrompter prompter;
    const std::vector<std::pair<QString, std::optional<double>>> good = {
        {"93.8", 93.8}, {" 114 ", 114.0}, {"", std::nullopt}, {"0", 0.0}, {"200", 200.0}};
    for (const auto& [text, value] : good) {
        CSurveyFieldsDlg dialog({WithSurvey(survey)}, prompter);
        EXPECT_EQ(Line(dialog, SurveyField::CalBefore)->text(), "94.0");
        Line(dialog, SurveyField::CalBefore)->selectAll();
        QTest::keyClick(Line(dialog, SurveyField::CalBefore), Qt::Key_Delete);
        QTest::keyClicks(Line(dialog, SurveyField::CalBefore), text);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << text.toStdString();
        ASSERT_TRUE(dialog.Edit().calBefore) << text.toStdString();
        EXPECT_EQ(*dialog.Edit().calBefore, value) << text.toStdString();
        EXPECT_FALSE(dialog.Edit().calAfter);
        EXPECT_FALSE(dialog.Edit().site);
    }
    EXPECT_TRUE(prompter.messages.empty());
    for (const QString bad : {"loud", "200.1", "-1", "94 dB", "nan", "1e2", "93,8"}) {
        CSurveyFieldsDlg dialog({WithSurvey(survey)}, prompter);
        Line(dialog, SurveyField::CalAfter)->setFocus();
        QTest::keyClicks(Line(dialog, SurveyField::CalAfter), bad);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << bad.toStdString();
        ASSERT_FALSE(prompter.messages.empty());
        EXPECT_EQ(prompter.messages.back().text,
                  "Calibration After(dB) expects decibels from 0 to 200, not '" + bad + "'.");
    }
}

TEST(SurveyFieldsDlgArchived, NothingTypedIsNoChangeEvenForTextsAFieldCannotHold) {
    archive::SurveyFields survey;
    survey.site = std::string("line\none\0two", 12);
    survey.note = "not \xFF UTF-8";
    survey.weather = "dry";
    test::ScriptedPrompter prompter;
    CSurveyFieldsDlg dialog({WithSurvey(survey)}, prompter);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.Edit().Empty());

    CSurveyFieldsDlg typed({WithSurvey(survey)}, prompter);
    Line(typed, SurveyField::Weather)->selectAll();
    QTest::keyClicks(Line(typed, SurveyField::Weather), "rain");
    typed.accept();
    EXPECT_EQ(typed.Edit().FieldNames(), "weather");
    EXPECT_EQ(*typed.Edit().weather, "rain");
}

// Several recordings: a field they share shows its value, one they differ in starts empty
// with "(several values)"; no title, and the window says how many.
TEST(SurveyFieldsDlgArchived, SeveralRecordingsShowWhatTheyShare) {
    archive::SurveyFields one;
    one.site = "Quarry";
    one.operatorName = "Ana";
    one.calBefore = 94.0;
    archive::SurveyFields two = one;
    two.site = "School";
    archive::RecordingInfo first = WithSurvey(one);
    archive::RecordingInfo second = WithSurvey(two);
    second.id = 2;
    test::ScriptedPrompter prompter;
    CSurveyFieldsDlg dialog({first, second}, prompter);
    EXPECT_EQ(dialog.windowTitle(), "Survey Fields of 2 Recordings");
    EXPECT_EQ(Line(dialog, SurveyField::Site)->text(), "");
    EXPECT_EQ(Line(dialog, SurveyField::Site)->placeholderText(), "(several values)");
    EXPECT_EQ(Line(dialog, SurveyField::Operator)->text(), "Ana");
    EXPECT_EQ(Line(dialog, SurveyField::CalBefore)->text(), "94.0");
    EXPECT_EQ(dialog.Field(SurveyField::Exposure), nullptr);
    EXPECT_FALSE(dialog.Field(SurveyField::Title)->isVisibleTo(&dialog));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.Edit().Empty());
}

}  // namespace
}  // namespace tessaro
