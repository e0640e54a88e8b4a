/*
 * Drives the parameter dialog through its widgets and checks what it shows, which messages it
 * raises and what OK writes into the parameter block. A test prepares a block, usually with
 * WrittenBlock, opens a dialog on it with Open, types, chooses and clicks through the fixture's
 * helpers, then reads the controls, the recorded messages and the dialog's block. The prompter
 * belongs to the fixture and collects messages from every dialog of a test, so tests clear it
 * before the step they want to judge. Some control ids exist for one of the two meter types only.
 */
#include <cstdlib>
#include <ctime>
#include <string>

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "dialogs/set_param_dlg.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "ui_support/scripted_prompter.h"

namespace tessaro {
namespace {

using Id = CSetParamDlg::ControlId;

// A block the meter has written: every field the form shows has a value of its own.
MeterParam WrittenBlock(std::int32_t deviceType) {
    MeterParam block;
    block.SetAddress(9);
    // The serial number has 10 characters and the test name 18, the most their boxes take. Both
    // fields are thus full of nonzero text, which the test of shorter texts needs to see old bytes
    // survive.
    block.SetSerialNumber("ABCDEFGHIJ");
    block.SetTestName(u"Line three, bay 17");
    block.SetTotalRecords(2000);
    // Unit 1 is minutes (0 seconds, 2 hours). 2000 records, one every 10 minutes, make 20000
    // minutes, shown as 13 days, 21 hours and 20 minutes.
    block.SetIntervalValue(10);
    block.SetIntervalUnit(1);
    block.SetWorkLed(20);
    if (deviceType == kDeviceTypeSound) {
        // Noise limits are stored in tenths of a decibel: 455 is 45.5 dB and 1204 is 120.4 dB,
        // picked so that one rounds up and the other down on the form.
        block.SetNoiseAlarmLow(455);
        block.SetNoiseAlarmHigh(1204);
        block.SetSampleLevel(1);
        block.SetNoiseLevel(1);
    } else {
        block.SetLuxAlarmLow(250);
        block.SetLuxAlarmHigh(5000);
    }
    // Any value but 0 will do: a setting time of 0 marks a block the meter never wrote, and the
    // dialog would then show its defaults in place of these values.
    block.SetSettingTime(1700000000);
    block.SetStartMode(1);
    return block;
}

// Opens dialogs and works their controls by id. Its helpers use the results of the casts
// unchecked, so an id must belong to a control of the expected class that exists for the meter
// type opened.
struct SetParamFixture : ::testing::Test {
    std::unique_ptr<CSetParamDlg> Open(std::int32_t deviceType, const MeterParam& block) {
        auto dialog = std::make_unique<CSetParamDlg>(deviceType, 0x1234, prompter);
        // The block is set after construction and before show(). Tests read the form as soon as
        // Open returns, so it has to be filled from the block by then.
        dialog->block = block;
        dialog->show();
        return dialog;
    }

    QLineEdit* Edit(CSetParamDlg& d, int id) { return qobject_cast<QLineEdit*>(d.Control(id)); }
    QComboBox* Combo(CSetParamDlg& d, int id) { return qobject_cast<QComboBox*>(d.Control(id)); }
    QRadioButton* Radio(CSetParamDlg& d, int id) {
        return qobject_cast<QRadioButton*>(d.Control(id));
    }
    // Reads labels and line edits alike. Anything that is not a label is taken for a line edit, so
    // a combo box must be read with Combo(...)->currentText() instead.
    QString Text(CSetParamDlg& d, int id) {
        if (auto* label = qobject_cast<QLabel*>(d.Control(id)))
            return label->text();
        return Edit(d, id)->text();
    }
    // Replaces the text of an edit the way a user does: select it all and type over it.
    void Type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        // Typing nothing would leave the selected text in place, so an empty text needs a key that
        // deletes it. Otherwise the first character typed replaces the selection. Each character
        // is a key press of its own, so the dialog checks every text on the way: "61" is seen as
        // "6" and then as "61".
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    void TypeTotal(CSetParamDlg& d, const QString& text) {
        Type(Combo(d, Id::kIdTotalRecords)->lineEdit(), text);
    }
    void ChooseUnit(CSetParamDlg& d, int index) {
        QComboBox* units = Combo(d, Id::kIdIntervalUnit);
        units->setCurrentIndex(index);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand to stand for the user's pick.
        emit units->activated(index);
    }
    void Click(CSetParamDlg& d, int id) {
        auto* button = qobject_cast<QAbstractButton*>(d.Control(id));
        // A radio takes clicks on its circle and caption only.
        const QPoint at = qobject_cast<QRadioButton*>(button) != nullptr
                              ? QPoint(6, button->height() / 2)
                              : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
    }
    // The texts of all messages since the last clear, in order. Comparing the whole list checks
    // the number of messages as well as their wording.
    std::vector<QString> Messages() {
        std::vector<QString> texts;
        for (const auto& shown : prompter.messages)
            texts.push_back(shown.text);
        return texts;
    }

    // Dialogs are handed this object and tests keep them in local variables, so it outlives them.
    test::ScriptedPrompter prompter;
};

TEST_F(SetParamFixture, NeverWrittenBlockOpensWithTheDefaults) {
    for (const std::int32_t type : {kDeviceTypeSound, kDeviceTypeLight}) {
        prompter.messages.clear();
        MeterParam fresh;
        // Every byte gets a nonsense value first and the setting time is zeroed after that, so the
        // defaults below can only come from the zero setting time, not from a block that happened
        // to be empty.
        fresh.bytes.fill(0x5A);
        fresh.SetSettingTime(0);
        auto d = Open(type, fresh);
        EXPECT_EQ(Text(*d, Id::kIdAddress), "1") << type;
        EXPECT_EQ(Combo(*d, Id::kIdTotalRecords)->currentText(), "100");
        EXPECT_EQ(Text(*d, Id::kIdInterval), "5");
        EXPECT_EQ(Combo(*d, Id::kIdIntervalUnit)->currentText(), "Sec");
        // 100 records every 5 seconds are 500 seconds: 8 minutes (480) and 20 seconds.
        EXPECT_EQ(Text(*d, Id::kIdDuration), "8Minutes 20Seconds ");
        EXPECT_EQ(Text(*d, Id::kIdSerial), "");
        EXPECT_EQ(Text(*d, Id::kIdTestName), "");
        EXPECT_TRUE(Radio(*d, Id::kIdManual)->isChecked());
        if (type == kDeviceTypeLight) {
            EXPECT_EQ(Text(*d, Id::kIdLuxAlarmLow), "100");
            EXPECT_EQ(Text(*d, Id::kIdLuxAlarmHigh), "1000");
            EXPECT_EQ(Text(*d, Id::kIdLuxLowUnit), "Lux");
            EXPECT_EQ(Text(*d, Id::kIdLuxHighUnit), "Lux");
            EXPECT_TRUE(Radio(*d, Id::kIdLuxRadio)->isChecked());
        } else {
            EXPECT_EQ(Text(*d, Id::kIdNoiseLow), "30");
            EXPECT_EQ(Text(*d, Id::kIdNoiseHigh), "130");
            EXPECT_TRUE(Radio(*d, Id::kIdFast)->isChecked());
            EXPECT_TRUE(Radio(*d, Id::kIdWeightA)->isChecked());
        }
        EXPECT_TRUE(prompter.messages.empty());

        Click(*d, Id::kIdOk);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(d->block.Address(), 1);
        EXPECT_EQ(d->block.TotalRecords(), 100);
        EXPECT_EQ(d->block.IntervalValue(), 5);
        EXPECT_EQ(d->block.WorkLed(), 1);
        // The number given to the constructor in Open comes back as the clock word of the block
        // once OK is pressed.
        EXPECT_EQ(d->block.ClockAux(), 0x1234);
        // OK does not stamp the setting time. It stays 0 here, and
        // OkKeepsTheFieldsTheFormDoesNotShow checks the same for a nonzero one.
        EXPECT_EQ(d->block.SettingTime(), 0u);
        EXPECT_EQ(d->block.bytes[47], 0) << "the block was cleared";
        EXPECT_EQ(d->block.StartTime(), 0u);
    }
}

TEST_F(SetParamFixture, DurationFollowsTypingAndChoices) {
    struct Case {
        std::int32_t type;
        const char* records;
        const char* interval;
        int unit;
        const char* text;
    };
    // The duration is records times interval, with zero parts left out, no singular forms and a
    // space at the end. 21000 records every 24 hours are exactly 21000 days. 32512 records every
    // 60 minutes are 32512 hours: 1354 days (32496 hours) and 16 hours. "21" is also the beginning
    // of the choice "21000", so completing it would give a different duration.
    const Case cases[] = {
        {kDeviceTypeLight, "21000", "24", 2, "21000Days "},
        {kDeviceTypeLight, "100", "5", 0, "8Minutes 20Seconds "},
        {kDeviceTypeSound, "32512", "60", 1, "1354Days 16Hours "},
        {kDeviceTypeSound, "7", "1", 2, "7Hours "},
        {kDeviceTypeLight, "1", "1", 0, "1Seconds "},
        {kDeviceTypeLight, "21", "1", 0, "21Seconds "},  // not completed to a choice
    };
    for (const Case& c : cases) {
        auto d = Open(c.type, WrittenBlock(c.type));
        ChooseUnit(*d, c.unit);
        Type(Edit(*d, Id::kIdInterval), QString::fromLatin1(c.interval));
        // On the way to the full number the box holds smaller ones, such as 2, 21, 210 and 2100
        // for 21000. All are within the range, so no message may appear.
        TypeTotal(*d, QString::fromLatin1(c.records));
        EXPECT_EQ(Text(*d, Id::kIdDuration), QString::fromLatin1(c.text)) << c.records;
    }
    EXPECT_TRUE(prompter.messages.empty());

    // A choice from the list counts its own number.
    auto d = Open(kDeviceTypeLight, WrittenBlock(kDeviceTypeLight));
    ChooseUnit(*d, 0);
    Type(Edit(*d, Id::kIdInterval), QStringLiteral("1"));
    QComboBox* total = Combo(*d, Id::kIdTotalRecords);
    ASSERT_EQ(total->count(), 11);
    EXPECT_EQ(total->itemText(10), "21000");
    // The first choice is 20, so at one record a second the duration reads 20 seconds. As in
    // ChooseUnit, the signal has to be sent by hand.
    total->setCurrentIndex(0);
    emit total->activated(0);
    EXPECT_EQ(Text(*d, Id::kIdDuration), "20Seconds ");
}

TEST_F(SetParamFixture, IntervalMessageNamesTheLimitOfTheUnitAndFocusesTheBox) {
    auto d = Open(kDeviceTypeLight, WrittenBlock(kDeviceTypeLight));
    QLineEdit* interval = Edit(*d, Id::kIdInterval);
    ChooseUnit(*d, 0);
    // "6" is within 1-60 and only the second digit leaves the range, hence exactly one message.
    // While typing it has the Information icon; a refusal by OK has the Warning icon.
    Type(interval, QStringLiteral("61"));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text,
              QString::fromUtf16(u"The value range \u200Bshould be between 1-60!"));
    EXPECT_EQ(prompter.messages[0].icon, Prompter::Icon::Information);
    EXPECT_EQ(prompter.messages[0].caption, AppTitle());
    EXPECT_EQ(d->focusWidget(), interval);
    EXPECT_EQ(interval->text(), "61") << "the text stays as typed";

    prompter.messages.clear();
    // The box still holds 61, too much for hours as well. A change of unit does not complain about
    // it; that is left to further typing or to OK.
    ChooseUnit(*d, 2);
    EXPECT_TRUE(prompter.messages.empty()) << "changing the unit only recomputes the duration";
    Type(interval, QStringLiteral("25"));
    EXPECT_EQ(
        Messages(),
        std::vector<QString>{QString::fromUtf16(u"The value range \u200Bshould be between 1-24!")});
    prompter.messages.clear();
    Type(interval, QStringLiteral("24"));
    EXPECT_TRUE(prompter.messages.empty());

    // Emptying the box counts as 0 at once.
    interval->selectAll();
    // 0 lies below the lower end of the range, so the one key press brings up one message.
    QTest::keyClick(interval, Qt::Key_Backspace);
    EXPECT_EQ(prompter.messages.size(), 1u);
}

TEST_F(SetParamFixture, TotalRecordsTypedOutsideTheModelsMostAsks) {
    struct Case {
        std::int32_t type;
        const char* typed;
        const char16_t* message;  // null: none
    };
    // The two numbers around each limit show that the limit itself is accepted: 21000 for light,
    // 32512 for sound. With "21001" only the last digit goes over, as 2100 is still within the
    // range.
    const Case cases[] = {
        {kDeviceTypeLight, "21001", u"The value range \u200B\u200Bshould be between 1-21000!"},
        {kDeviceTypeLight, "21000", nullptr},
        {kDeviceTypeSound, "32512", nullptr},
        {kDeviceTypeSound, "32513", u"The value range \u200B\u200Bshould be between 1-32512!"},
        {kDeviceTypeSound, "-4", u"The value range \u200B\u200Bshould be between 1-32512!"},
    };
    for (const Case& c : cases) {
        prompter.messages.clear();
        auto d = Open(c.type, WrittenBlock(c.type));
        TypeTotal(*d, QString::fromLatin1(c.typed));
        if (c.message == nullptr) {
            EXPECT_TRUE(prompter.messages.empty()) << c.typed;
            continue;
        }
        ASSERT_FALSE(prompter.messages.empty()) << c.typed;
        // A text such as "-4" may be refused at more than one key press, so only the last message
        // is compared and their number is left open.
        EXPECT_EQ(prompter.messages.back().text, QString::fromUtf16(c.message));
        EXPECT_EQ(d->focusWidget(), Combo(*d, Id::kIdTotalRecords));
    }
}

TEST_F(SetParamFixture, FootCandleLimitsConvertOnLoadAndTruncateOnOk) {
    MeterParam block = WrittenBlock(kDeviceTypeLight);
    // The low nibble of 0x21 is 1, foot-candles. The limits are in lux in the block whatever the
    // unit, and one foot-candle is 10.76391 lux. On loading they are rounded to the nearest whole
    // number, so 99.96 shows as 100, where cutting off the fraction would give 99.
    block.SetLuxUnit(0x21);        // only the low nibble names the unit
    block.SetLuxAlarmLow(1076);    // 99.96 FC
    block.SetLuxAlarmHigh(10764);  // 1000.004 FC
    auto d = Open(kDeviceTypeLight, block);
    EXPECT_TRUE(Radio(*d, Id::kIdFcRadio)->isChecked());
    EXPECT_EQ(Text(*d, Id::kIdLuxAlarmLow), "100");
    EXPECT_EQ(Text(*d, Id::kIdLuxAlarmHigh), "1000");
    EXPECT_EQ(Text(*d, Id::kIdLuxLowUnit), "FC");
    EXPECT_EQ(Text(*d, Id::kIdLuxHighUnit), "FC");

    // 2000 still fits below 18580 and the last zero goes over, so there is one message.
    Type(Edit(*d, Id::kIdLuxAlarmHigh), QStringLiteral("20000"));
    EXPECT_EQ(Messages(), std::vector<QString>{QString::fromUtf16(
                              u"The value range \u200B\u200Bshould be between 0-18580!")});
    EXPECT_EQ(d->focusWidget(), Edit(*d, Id::kIdLuxAlarmHigh));

    // Both limits are replaced by values in range before OK: the 20000 left in the box would be
    // refused.
    Type(Edit(*d, Id::kIdLuxAlarmLow), QStringLiteral("10"));
    Type(Edit(*d, Id::kIdLuxAlarmHigh), QStringLiteral("1858"));
    Click(*d, Id::kIdOk);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // Going back to lux cuts the fraction off: 10 foot-candles are 107.6391 lux and are stored as
    // 107, 1858 are 19999.34 and are stored as 19999.
    EXPECT_EQ(d->block.LuxAlarmLow(), 107u);     // 107.6391
    EXPECT_EQ(d->block.LuxAlarmHigh(), 19999u);  // 19999.34
    EXPECT_EQ(d->block.LuxUnit(), 1);
}

TEST_F(SetParamFixture, UnitRadiosRelabelWithoutConvertingAndCheckTheNewRange) {
    MeterParam block = WrittenBlock(kDeviceTypeLight);
    // 20000 is within the lux range (0-200000) and beyond the foot-candle range (0-18580). The
    // switch keeps the numbers, so this one becomes too large just by the change of unit, while
    // the low limit of 250 fits both and causes no message.
    block.SetLuxAlarmHigh(20000);
    auto d = Open(kDeviceTypeLight, block);
    Click(*d, Id::kIdFcRadio);
    EXPECT_EQ(Text(*d, Id::kIdLuxLowUnit), "FC");
    EXPECT_EQ(Text(*d, Id::kIdLuxHighUnit), "FC");
    EXPECT_EQ(Text(*d, Id::kIdLuxAlarmLow), "250");
    EXPECT_EQ(Text(*d, Id::kIdLuxAlarmHigh), "20000");
    EXPECT_EQ(Messages(), std::vector<QString>{QString::fromUtf16(
                              u"The value range \u200B\u200Bshould be between 0-18580!")});
    EXPECT_EQ(d->focusWidget(), Edit(*d, Id::kIdLuxAlarmHigh));

    // A value OK would refuse keeps the unit where it was.
    prompter.messages.clear();
    // 300 is above the largest address, 254. The high limit of 20000 is out of range for
    // foot-candles too, yet only the address is reported: one refusal gives one message, and the
    // address comes before the limits.
    Type(Edit(*d, Id::kIdAddress), QStringLiteral("300"));
    Click(*d, Id::kIdLuxRadio);
    EXPECT_EQ(Messages(), std::vector<QString>{"Enter an integer between 1 and 254."});
    EXPECT_EQ(prompter.messages[0].icon, Prompter::Icon::Warning);
    EXPECT_TRUE(Radio(*d, Id::kIdFcRadio)->isChecked());
    EXPECT_EQ(Text(*d, Id::kIdLuxLowUnit), "FC");
    EXPECT_EQ(d->focusWidget(), Edit(*d, Id::kIdAddress));
}

TEST_F(SetParamFixture, LoadedValuesAreHeldToWhatTheFormShows) {
    struct Case {
        std::uint8_t address;
        std::uint16_t total;
        const char* shownAddress;
        const char* shownTotal;
    };
    // Values outside the range move to its nearer end without a message being expected: address 0
    // becomes 1 and 255 becomes 254, a total of 0 becomes 1 and 40000 becomes 21000. The last row
    // sits on the upper limits and stays as it is.
    const Case cases[] = {
        {0, 0, "1", "1"},
        {255, 40000, "254", "21000"},
        {254, 21000, "254", "21000"},
    };
    for (const Case& c : cases) {
        MeterParam block = WrittenBlock(kDeviceTypeLight);
        block.SetAddress(c.address);
        block.SetTotalRecords(c.total);
        auto d = Open(kDeviceTypeLight, block);
        EXPECT_EQ(Text(*d, Id::kIdAddress), c.shownAddress);
        EXPECT_EQ(Combo(*d, Id::kIdTotalRecords)->currentText(), c.shownTotal);
    }
    // Sound limits are whole decibels, rounded half up.
    auto d = Open(kDeviceTypeSound, WrittenBlock(kDeviceTypeSound));
    // 45.5 dB is shown as 46 and 120.4 dB as 120. The radios below show what the 1 codes of
    // WrittenBlock stand for: slow, weighting C and immediate start.
    EXPECT_EQ(Text(*d, Id::kIdNoiseLow), "46");
    EXPECT_EQ(Text(*d, Id::kIdNoiseHigh), "120");
    EXPECT_TRUE(Radio(*d, Id::kIdSlow)->isChecked());
    EXPECT_TRUE(Radio(*d, Id::kIdWeightC)->isChecked());
    EXPECT_TRUE(Radio(*d, Id::kIdImmediately)->isChecked());
}

TEST_F(SetParamFixture, ShorterTextsEndWithAZeroAndKeepTheOldBytesBehindIt) {
    // A copy of the block as it was, to compare with, since OK changes the one in the dialog.
    const MeterParam block = WrittenBlock(kDeviceTypeSound);
    auto d = Open(kDeviceTypeSound, block);
    Type(Edit(*d, Id::kIdSerial), QStringLiteral("XYZ"));
    Type(Edit(*d, Id::kIdTestName), QStringLiteral("Bay"));
    Click(*d, Id::kIdOk);
    ASSERT_EQ(d->block.SerialNumber(), "XYZ");
    EXPECT_EQ(d->block.bytes[MeterParam::kSerialNumber + 3], 0);
    // "XYZ" takes bytes 0 to 2 and its closing zero byte 3, so the old serial number has to be
    // intact from byte 4 on.
    for (std::size_t i = 4; i < MeterParam::kSerialNumberSize; ++i) {
        EXPECT_EQ(d->block.bytes[MeterParam::kSerialNumber + i],
                  block.bytes[MeterParam::kSerialNumber + i])
            << i;
    }
    EXPECT_EQ(d->block.TestName(), u"Bay");
    // A test name unit has two bytes. "Bay" fills units 0 to 2 and the zero is unit 3, bytes 6 and
    // 7, so the old bytes start again at 2 * 4 = 8.
    for (std::size_t i = 2 * 4; i < 2 * MeterParam::kTestNameUnits; ++i) {
        EXPECT_EQ(d->block.bytes[MeterParam::kTestName + i], block.bytes[MeterParam::kTestName + i])
            << i;
    }
}

TEST_F(SetParamFixture, TextBoxesTakeNoMoreThanTheBlockHolds) {
    auto d = Open(kDeviceTypeLight, WrittenBlock(kDeviceTypeLight));
    // 13 characters are typed into a box for 10 and 21 letters into one for 18. What is beyond the
    // limit is dropped, and the start of the text stays.
    Type(Edit(*d, Id::kIdSerial), QStringLiteral("0123456789ABC"));
    Type(Edit(*d, Id::kIdTestName), QStringLiteral("abcdefghijklmnopqrstu"));
    EXPECT_EQ(Text(*d, Id::kIdSerial), "0123456789");
    EXPECT_EQ(Text(*d, Id::kIdTestName), "abcdefghijklmnopqr");
    // Each serial character keeps only its low byte.
    Edit(*d, Id::kIdSerial)->selectAll();
    // Replaces the selected text in one step. U+00E9 fits into a byte and is stored as 0xE9;
    // U+0141 loses its high byte and is stored as 0x41. The third byte is the closing zero.
    Edit(*d, Id::kIdSerial)->insert(QString::fromUtf16(u"\u00E9\u0141"));
    Click(*d, Id::kIdOk);
    EXPECT_EQ(d->block.bytes[MeterParam::kSerialNumber], 0xE9);
    EXPECT_EQ(d->block.bytes[MeterParam::kSerialNumber + 1], 0x41);
    EXPECT_EQ(d->block.bytes[MeterParam::kSerialNumber + 2], 0);
    EXPECT_EQ(d->block.TestName(), u"abcdefghijklmnopqr");
}

TEST_F(SetParamFixture, WorkLedCodesOutsideTheListBecomeNoFlash) {
    // Pairs of the code loaded and the code OK writes back. 7 and 255 are not among the choices
    // and turn into 0, so opening the dialog and pressing OK is enough to change them.
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {
        {0, 0}, {1, 1}, {5, 5}, {20, 20}, {60, 60}, {7, 0}, {255, 0},
    };
    for (const auto& [code, stored] : cases) {
        MeterParam block = WrittenBlock(kDeviceTypeSound);
        block.SetWorkLed(code);
        auto d = Open(kDeviceTypeSound, block);
        Click(*d, Id::kIdOk);
        EXPECT_EQ(d->block.WorkLed(), stored) << int(code);
    }
}

TEST_F(SetParamFixture, OkKeepsTheFieldsTheFormDoesNotShow) {
    MeterParam block = WrittenBlock(kDeviceTypeLight);
    // Nothing is typed in this test, so each of these values has to pass through the dialog from
    // loading to OK untouched.
    block.SetStartTime(1700001234);
    block.SetTestRecords(321);
    block.SetIsLowAlarm(1);
    block.SetIsHighAlarm(1);
    block.SetAlarmMode(2);
    block.bytes[47] = 0x47;
    block.bytes[86] = 0x86;
    auto d = Open(kDeviceTypeLight, block);
    Click(*d, Id::kIdOk);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->block.SettingTime(), block.SettingTime());
    EXPECT_EQ(d->block.StartTime(), 1700001234u);
    EXPECT_EQ(d->block.TestRecords(), 321);
    EXPECT_EQ(d->block.IsLowAlarm(), 1);
    EXPECT_EQ(d->block.IsHighAlarm(), 1);
    EXPECT_EQ(d->block.AlarmMode(), 2);
    EXPECT_EQ(d->block.bytes[47], 0x47);
    EXPECT_EQ(d->block.bytes[86], 0x86);
    // Unchanged values go back as they came, the clock word aside.
    MeterParam expected = block;
    // Comparing whole blocks also catches a change in a byte no other check names. This works
    // because the values of WrittenBlock are all within the limits of the form, so loading them
    // adjusts none.
    expected.SetClockAux(0x1234);
    EXPECT_EQ(d->block, expected);
}

TEST_F(SetParamFixture, OkRefusesWhatTheBlockCannotTakeAndStaysOpen) {
    struct Case {
        std::int32_t type;
        int id;
        const char* typed;
        const char* message;
    };
    // The wording depends on the field and on what is wrong: a number out of range gets the range,
    // and a text that is no number gets a request for one, "positive" for the address but not for
    // an alarm limit, where 0 is allowed.
    const Case cases[] = {
        {kDeviceTypeLight, Id::kIdAddress, "0", "Enter an integer between 1 and 254."},
        {kDeviceTypeLight, Id::kIdAddress, "", "Enter a positive integer."},
        {kDeviceTypeLight, Id::kIdLuxAlarmLow, "x", "Enter an integer."},
        {kDeviceTypeSound, Id::kIdNoiseHigh, "151", "Enter an integer between 0 and 150."},
        {kDeviceTypeSound, Id::kIdNoiseLow, "-1", "Enter an integer between 0 and 150."},
    };
    for (const Case& c : cases) {
        const MeterParam block = WrittenBlock(c.type);
        auto d = Open(c.type, block);
        Type(Edit(*d, c.id), QString::fromLatin1(c.typed));
        // Typing may already have raised messages of its own. They are dropped so that the list
        // below holds only what OK said.
        prompter.messages.clear();
        Click(*d, Id::kIdOk);
        EXPECT_EQ(Messages(), std::vector<QString>{QString::fromLatin1(c.message)}) << c.typed;
        EXPECT_EQ(prompter.messages.at(0).icon, Prompter::Icon::Warning);
        EXPECT_TRUE(d->isVisible());
        EXPECT_NE(d->result(), QDialog::Accepted);
        EXPECT_EQ(d->focusWidget(), d->Control(c.id));
        // A refusal leaves the whole block as it was, the clock word included, so no field is
        // written before every check has passed.
        EXPECT_EQ(d->block, block);
    }
}

TEST_F(SetParamFixture, CancelWritesNothing) {
    const MeterParam block = WrittenBlock(kDeviceTypeSound);
    auto d = Open(kDeviceTypeSound, block);
    // Both values are ones OK would accept, so it is Cancel and not a failed check that keeps them
    // out of the block.
    Type(Edit(*d, Id::kIdAddress), QStringLiteral("77"));
    Type(Edit(*d, Id::kIdNoiseLow), QStringLiteral("12"));
    Click(*d, Id::kIdSlow);
    Click(*d, Id::kIdCancel);
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_FALSE(d->isVisible());
    // Closing the dialog also stops the one-second timer that drives the current time.
    EXPECT_FALSE(d->ClockTimer().isActive());
    EXPECT_EQ(d->block, block);
}

TEST_F(SetParamFixture, DefaultPutsTheDefaultsBackIntoFormAndBlock) {
    auto d = Open(kDeviceTypeLight, WrittenBlock(kDeviceTypeLight));
    // Moves the form away from lux first, so that Default has a unit to put back. The loaded
    // limits, 250 and 5000, fit both units and cause no message.
    Click(*d, Id::kIdFcRadio);
    Click(*d, Id::kIdDefault);
    EXPECT_EQ(Text(*d, Id::kIdSerial), "");
    EXPECT_EQ(Text(*d, Id::kIdLuxAlarmLow), "100");
    EXPECT_EQ(Text(*d, Id::kIdLuxLowUnit), "Lux");
    EXPECT_TRUE(Radio(*d, Id::kIdLuxRadio)->isChecked());
    EXPECT_TRUE(Radio(*d, Id::kIdManual)->isChecked());
    EXPECT_EQ(Text(*d, Id::kIdDuration), "8Minutes 20Seconds ");
    // The block is already reset here, before OK is pressed: Default writes to it at once, and a
    // setting time of 0 makes it count as never written again.
    EXPECT_EQ(d->block.SettingTime(), 0u);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(SetParamFixture, CurrentTimeIsEmptyUntilTheFirstTick) {
    auto d = Open(kDeviceTypeSound, WrittenBlock(kDeviceTypeSound));
    EXPECT_EQ(Text(*d, Id::kIdCurrentTime), "");
    EXPECT_TRUE(d->ClockTimer().isActive());
    EXPECT_EQ(d->ClockTimer().interval(), 1000);
    // Replaces the source of the time, so that the expected text is fixed. The value is 1 June
    // 2024, 12:11:05 UTC, and is shown with the day before the month.
    d->SetClock([] { return std::time_t{1717243865}; });  // TZ is UTC in the tests
    // Called directly, so the test does not wait a second for the timer.
    d->TickClock();
    EXPECT_EQ(Text(*d, Id::kIdCurrentTime), "01/06/2024 12:11:05");
}

// Form 312 in dialog units: every control of each model where the table puts it, and none of
// the other model's.
TEST_F(SetParamFixture, FormGeometryFollowsTheDialogUnitTable) {
    // Position and size of one control in dialog units. The model bits are tested with a mask, so
    // 3 means that both meters have the control.
    struct Row {
        int id;
        int x, y, cx, cy;
        unsigned models;  // 1 sound, 2 light
    };
    const Row rows[] = {
        {1022, 62, 11, 29, 13, 3},   {1023, 187, 11, 80, 13, 3},  {1047, 62, 28, 205, 13, 3},
        {1116, 62, 50, 54, 13, 3},   {1035, 187, 49, 42, 13, 3},  {1024, 230, 49, 37, 13, 3},
        {1046, 144, 65, 124, 12, 3}, {1997, 11, 86, 60, 11, 2},   {1243, 86, 83, 48, 13, 2},
        {1244, 157, 83, 60, 13, 2},  {1998, 11, 102, 65, 11, 2},  {1999, 11, 102, 53, 11, 1},
        {1036, 95, 100, 33, 13, 2},  {1238, 130, 102, 16, 11, 2}, {2001, 95, 100, 33, 13, 1},
        {2003, 130, 102, 10, 11, 1}, {1037, 166, 100, 33, 13, 2}, {1239, 202, 102, 16, 11, 2},
        {2002, 166, 100, 33, 13, 1}, {2004, 202, 102, 10, 11, 1}, {2010, 217, 86, 53, 10, 1},
        {2011, 216, 99, 26, 16, 1},  {2012, 244, 99, 28, 16, 1},  {2013, 217, 119, 53, 9, 1},
        {2014, 216, 131, 26, 16, 1}, {2015, 244, 131, 28, 16, 1}, {1225, 76, 158, 82, 13, 3},
        {1054, 171, 157, 44, 14, 3}, {1055, 219, 157, 52, 14, 3}, {1233, 7, 197, 40, 18, 3},
        {1, 149, 197, 56, 18, 3},    {2, 220, 197, 56, 18, 3},
    };
    for (const std::int32_t type : {kDeviceTypeSound, kDeviceTypeLight}) {
        const unsigned model = type == kDeviceTypeSound ? 1u : 2u;
        auto d = Open(type, WrittenBlock(type));
        const FormUnits& u = d->Units();
        EXPECT_GE(u.BaseX(), 5);
        EXPECT_GE(u.BaseY(), 12);
        // Position and size go through the form's own units, so the check holds for whatever font
        // size the test machine gives, as long as the base units reach the minimums above.
        EXPECT_EQ(d->size(), QSize(u.X(283), u.Y(222)));
        for (const Row& row : rows) {
            QWidget* control = d->Control(row.id);
            // The control of the other meter must not exist at all; being hidden would not be
            // enough.
            if ((row.models & model) == 0) {
                EXPECT_EQ(control, nullptr) << row.id;
                continue;
            }
            ASSERT_NE(control, nullptr) << row.id;
            EXPECT_TRUE(control->isVisible()) << row.id;
            // Width and height are converted by themselves, not as the difference of two converted
            // edges. With rounding the two ways can differ by a pixel.
            EXPECT_EQ(control->geometry(), QRect(u.X(row.x), u.Y(row.y), u.X(row.cx), u.Y(row.cy)))
                << row.id;
            // What a screen reader hears: a label's text, or the name a control is given.
            EXPECT_FALSE(
                QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty())
                << row.id;
        }
    }
}

}  // namespace
}  // namespace tessaro

namespace tessaro {
namespace {

TEST_F(SetParamFixture, EnterInTheTotalRecordsBoxIsOkAndAddsNoChoice) {
    auto d = Open(kDeviceTypeSound, WrittenBlock(kDeviceTypeSound));
    TypeTotal(*d, QStringLiteral("333"));
    // 333 records every 10 minutes are 3330 minutes: 2 days (2880), 7 hours (420) and 30 minutes.
    EXPECT_EQ(Text(*d, Id::kIdDuration), "2Days 7Hours 30Minutes ");
    // By default an editable Qt combo box adds the typed text to its list on Return. The count of
    // 11 shows that this does not happen, while the key still reaches the dialog as OK.
    QTest::keyClick(Combo(*d, Id::kIdTotalRecords)->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Combo(*d, Id::kIdTotalRecords)->count(), 11);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->block.TotalRecords(), 333);
    EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
}  // namespace tessaro

namespace tessaro {
namespace {

// OK, however it is reached, refuses what the boxes refused while typing: the same message, the
// dialog stays open with the focus on the field, and the block keeps what the caller put in.
TEST_F(SetParamFixture, OkRefusesEveryValueRefusedWhileTyping) {
    // The two wordings differ in the number of invisible zero-width spaces: two for records and
    // limits, one for the interval. The comparison is exact, so they cannot share one prefix.
    const std::u16string range = u"The value range \u200B\u200Bshould be between ";
    const std::u16string interval = u"The value range \u200Bshould be between 1-";
    struct Case {
        std::int32_t type;
        // A plain function pointer, which a lambda without captures converts to. It gets the
        // fixture as an argument because it cannot capture it.
        void (*edit)(SetParamFixture&, CSetParamDlg&);
        int id;
        std::u16string message;
    };
    const Case cases[] = {
        {kDeviceTypeLight,
         [](SetParamFixture& f, CSetParamDlg& d) {
             // The unit is still minutes from WrittenBlock, so the message names 60.
             f.Type(f.Edit(d, Id::kIdInterval), QStringLiteral("0"));
         },
         Id::kIdInterval, interval + u"60!"},
        {kDeviceTypeSound,
         [](SetParamFixture& f, CSetParamDlg& d) {
             f.ChooseUnit(d, 0);
             f.Type(f.Edit(d, Id::kIdInterval), QStringLiteral("61"));
         },
         Id::kIdInterval, interval + u"60!"},
        {kDeviceTypeLight,
         [](SetParamFixture& f, CSetParamDlg& d) {
             // 255 would fit into one byte but is far above the 60 minutes allowed. The limit
             // comes from the unit, not from the size of a number.
             f.ChooseUnit(d, 1);
             f.Type(f.Edit(d, Id::kIdInterval), QStringLiteral("255"));
         },
         Id::kIdInterval, interval + u"60!"},
        {kDeviceTypeSound,
         [](SetParamFixture& f, CSetParamDlg& d) {
             f.ChooseUnit(d, 2);
             f.Type(f.Edit(d, Id::kIdInterval), QStringLiteral("25"));
         },
         Id::kIdInterval, interval + u"24!"},
        // 60 typed in minutes, then the unit switched to hours: no message while choosing.
        {kDeviceTypeLight,
         [](SetParamFixture& f, CSetParamDlg& d) {
             f.Type(f.Edit(d, Id::kIdInterval), QStringLiteral("60"));
             f.ChooseUnit(d, 2);
         },
         Id::kIdInterval, interval + u"24!"},
        {kDeviceTypeSound,
         [](SetParamFixture& f, CSetParamDlg& d) { f.TypeTotal(d, QStringLiteral("0")); },
         Id::kIdTotalRecords, range + u"1-32512!"},
        {kDeviceTypeLight,
         [](SetParamFixture& f, CSetParamDlg& d) { f.TypeTotal(d, QStringLiteral("21001")); },
         Id::kIdTotalRecords, range + u"1-21000!"},
        {kDeviceTypeLight,
         [](SetParamFixture& f, CSetParamDlg& d) {
             f.Type(f.Edit(d, Id::kIdLuxAlarmLow), QStringLiteral("200001"));
         },
         Id::kIdLuxAlarmLow, range + u"0-200000!"},
        // 200000 lux is fine; the same number left in place after switching to foot-candles is
        // not.
        {kDeviceTypeLight, [](SetParamFixture& f, CSetParamDlg& d) { f.Click(d, Id::kIdFcRadio); },
         Id::kIdLuxAlarmHigh, range + u"0-18580!"},
    };
    // The three ways to confirm: a click on OK, Return in the field concerned, and a direct call
    // of accept(). All must run the same checks, so a check tied to the button alone would fail
    // here.
    enum class Way { Button, Enter, Accept };
    for (const Way way : {Way::Button, Way::Enter, Way::Accept}) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(testing::Message() << "case " << i << " way " << static_cast<int>(way));
            const Case& c = cases[i];
            MeterParam block = WrittenBlock(c.type);
            // The 5000 lux of WrittenBlock would also be a valid number of foot-candles, so this
            // case needs a limit only lux allows.
            if (c.id == Id::kIdLuxAlarmHigh)
                block.SetLuxAlarmHigh(200000);
            auto d = Open(c.type, block);
            prompter.messages.clear();
            c.edit(*this, *d);
            // Drops what the boxes said while typing, so that the message checked below is the one
            // from confirming.
            prompter.messages.clear();
            switch (way) {
                case Way::Button:
                    Click(*d, Id::kIdOk);
                    break;
                case Way::Enter: {
                    QWidget* field = d->Control(c.id);
                    // Control returns the combo box, but the text is typed in the line edit inside
                    // it, so the key press has to go there.
                    if (auto* combo = qobject_cast<QComboBox*>(field))
                        field = combo->lineEdit();
                    field->setFocus();
                    QTest::keyClick(field, Qt::Key_Return);
                    break;
                }
                case Way::Accept:
                    d->accept();
                    break;
            }
            EXPECT_EQ(Messages(), std::vector<QString>{QString::fromStdU16String(c.message)});
            ASSERT_FALSE(prompter.messages.empty());
            EXPECT_EQ(prompter.messages[0].icon, Prompter::Icon::Warning);
            EXPECT_TRUE(d->isVisible());
            EXPECT_NE(d->result(), QDialog::Accepted);
            EXPECT_TRUE(d->ClockTimer().isActive());
            QWidget* focus = d->focusWidget();
            // The focus may be reported on the control itself or on a direct child, such as the
            // line edit of the combo box.
            EXPECT_TRUE(focus == d->Control(c.id) ||
                        (focus != nullptr && focus->parentWidget() == d->Control(c.id)));
            EXPECT_EQ(d->block, block);
        }
    }
}

TEST_F(SetParamFixture, OkWritesTheLargestIntervalOfEachUnit) {
    // Pairs of unit index and interval: the largest value of seconds, minutes and hours, and then
    // the smallest one for hours.
    const std::pair<int, const char*> cases[] = {{0, "60"}, {1, "60"}, {2, "24"}, {2, "1"}};
    for (const auto& [unit, typed] : cases) {
        auto d = Open(kDeviceTypeSound, WrittenBlock(kDeviceTypeSound));
        // The unit comes first, so the value typed next is checked against the limit of the unit
        // under test.
        ChooseUnit(*d, unit);
        Type(Edit(*d, Id::kIdInterval), QString::fromLatin1(typed));
        prompter.messages.clear();
        QTest::keyClick(Edit(*d, Id::kIdInterval), Qt::Key_Return);
        EXPECT_TRUE(prompter.messages.empty()) << typed;
        EXPECT_EQ(d->result(), QDialog::Accepted) << typed;
        EXPECT_EQ(d->block.IntervalValue(), std::atoi(typed));
        EXPECT_EQ(d->block.IntervalUnit(), unit);
    }
}

// A label that shows a value is heard as that value; its role is its description.
TEST_F(SetParamFixture, ValueLabelsAreNamedByTheirText) {
    auto d = Open(kDeviceTypeLight, WrittenBlock(kDeviceTypeLight));
    auto accessible = [&](int id) { return QAccessible::queryAccessibleInterface(d->Control(id)); };
    // Fetched once and asked again after typing, so the name has to follow the label's text as it
    // changes.
    QAccessibleInterface* duration = accessible(Id::kIdDuration);
    ASSERT_NE(duration, nullptr);
    EXPECT_EQ(duration->role(), QAccessible::StaticText);
    EXPECT_EQ(duration->text(QAccessible::Name), "13Days 21Hours 20Minutes ");
    EXPECT_EQ(duration->text(QAccessible::Description), "Recording duration");
    // 2000 records every minute are 2000 minutes: 1 day (1440), 9 hours (540) and 20 minutes.
    Type(Edit(*d, Id::kIdInterval), QStringLiteral("1"));
    EXPECT_EQ(duration->text(QAccessible::Name), "1Days 9Hours 20Minutes ");

    for (const int id : {Id::kIdLuxLowUnit, Id::kIdLuxHighUnit})
        EXPECT_EQ(accessible(id)->text(QAccessible::Name), "Lux") << id;
    Click(*d, Id::kIdFcRadio);
    for (const int id : {Id::kIdLuxLowUnit, Id::kIdLuxHighUnit})
        EXPECT_EQ(accessible(id)->text(QAccessible::Name), "FC") << id;
    // Switched by the keyboard or a screen reader (a toggle, no click), the labels follow too.
    Radio(*d, Id::kIdLuxRadio)->setChecked(true);
    for (const int id : {Id::kIdLuxLowUnit, Id::kIdLuxHighUnit})
        EXPECT_EQ(accessible(id)->text(QAccessible::Name), "Lux") << id;

    // Fixed captions keep their text as their name as well.
    EXPECT_EQ(accessible(Id::kIdLuxAlarmLabel)->text(QAccessible::Name), "Lux Alarm:");
}

// A field is announced by the caption before it, not by what it holds ("100" for Total Records).
TEST_F(SetParamFixture, FieldsAreLabelledByTheirCaptions) {
    const std::pair<int, const char*> fields[] = {
        {Id::kIdAddress, "Address(1-254):"}, {Id::kIdSerial, "Serial Number:"},
        {Id::kIdTestName, "Test Name:"},     {Id::kIdTotalRecords, "Total Records:"},
        {Id::kIdInterval, "Interval:"},      {Id::kIdNoiseLow, "Low"},
        {Id::kIdNoiseHigh, "High"},          {Id::kIdCurrentTime, "Current Time:"},
    };
    auto d = Open(kDeviceTypeSound, WrittenBlock(kDeviceTypeSound));
    for (const auto& [id, caption] : fields) {
        const auto labels =
            QAccessible::queryAccessibleInterface(d->Control(id))->relations(QAccessible::Label);
        // Exactly one label for each field, or a screen reader would have no caption or several to
        // read. The interval unit has no caption in this table and is checked by its description
        // instead.
        ASSERT_EQ(labels.size(), 1) << id;
        EXPECT_EQ(labels[0].first->text(QAccessible::Name), caption);
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(d->Control(Id::kIdIntervalUnit))
                  ->text(QAccessible::Description),
              "Interval unit");
}

}  // namespace
}  // namespace tessaro

namespace tessaro {
namespace {

// Limits the wrong way round: while typing a note under the groups says so (no box, as the
// limits often pass through the wrong order on the way), and OK, by the button or by Enter,
// refuses them with the focus on the low limit. Both meters.
TEST_F(SetParamFixture, LimitsTheWrongWayRoundAreToldAndRefused) {
    // Taken from the constant itself, so a new wording of the message needs no change here.
    const QString order = QString::fromStdU16String(std::u16string(kAlarmOrderMessage));
    struct Case {
        std::int32_t type;
        int low, high;
    };
    for (const Case c : {Case{kDeviceTypeSound, Id::kIdNoiseLow, Id::kIdNoiseHigh},
                         Case{kDeviceTypeLight, Id::kIdLuxAlarmLow, Id::kIdLuxAlarmHigh}}) {
        SCOPED_TRACE(c.type);
        const MeterParam block = WrittenBlock(c.type);
        auto d = Open(c.type, block);
        QLabel* note = qobject_cast<QLabel*>(d->Control(Id::kIdAlarmOrderNote));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(), "");
        prompter.messages.clear();
        // 90 and 20 are valid limits for both meters, so only their order is wrong and no range
        // message can get in the way.
        Type(Edit(*d, c.low), QStringLiteral("90"));
        Type(Edit(*d, c.high), QStringLiteral("20"));
        EXPECT_EQ(note->text(), order);
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(note)->text(QAccessible::Name), order);
        EXPECT_TRUE(Messages().empty());

        Click(*d, Id::kIdOk);
        EXPECT_EQ(Messages(), std::vector<QString>{order});
        EXPECT_EQ(prompter.messages.at(0).icon, Prompter::Icon::Warning);
        // The low limit gets the focus, whichever of the two was typed last.
        EXPECT_EQ(d->focusWidget(), d->Control(c.low));
        EXPECT_NE(d->result(), QDialog::Accepted);
        prompter.messages.clear();
        Type(Edit(*d, c.high), QStringLiteral("90"));  // equal is still the wrong way round
        QTest::keyClick(Edit(*d, c.high), Qt::Key_Return);
        EXPECT_EQ(Messages(), std::vector<QString>{order});
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->block, block);

        prompter.messages.clear();
        // The box holds "9" for a moment, still below the low limit of 90, and the note goes away
        // only when 91 is complete. The limits must differ by at least 1.
        Type(Edit(*d, c.high), QStringLiteral("91"));
        EXPECT_EQ(note->text(), "");
        QTest::keyClick(Edit(*d, c.high), Qt::Key_Return);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(d->result(), QDialog::Accepted);
    }
}

}  // namespace
}  // namespace tessaro

namespace tessaro {
namespace {

// The group frames are drawn as lines: a control either lies inside a frame, clear of its lines,
// or outside it, never across ("SampleLevel:" under a line, "Immediately" on one). No frame is
// shown empty, and nothing paints a patch of its own background. Both meters.
TEST_F(SetParamFixture, GroupFramesFrameTheirControlsAndNoneIsEmpty) {
    const QStringList frameNames = {"Meter", "Recording", "Alarm", "Level", "Clock", "Start Mode"};
    for (const std::int32_t type : {kDeviceTypeSound, kDeviceTypeLight}) {
        SCOPED_TRACE(type);
        auto d = Open(type, WrittenBlock(type));
        std::vector<QWidget*> frames;
        std::vector<QWidget*> controls;
        // Direct children only: the inner parts of a control, such as the line edit of a combo
        // box, lie within it and need no check of their own.
        for (QWidget* child : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible())
                continue;
            // Frames are recognised by their accessible name. Labels and buttons are ruled out
            // first, as one of them could bear the same name. A new group has to be added to the
            // list above, or it is treated as a control.
            const bool frame = qobject_cast<QLabel*>(child) == nullptr &&
                               frameNames.contains(child->accessibleName()) &&
                               qobject_cast<QAbstractButton*>(child) == nullptr;
            (frame ? frames : controls).push_back(child);
            EXPECT_FALSE(!frame && child->autoFillBackground() &&
                         (qobject_cast<QLabel*>(child) || qobject_cast<QRadioButton*>(child)))
                << child->accessibleName().toStdString();
        }
        // The sound meter has one group more than the light meter. The count also guards the loop
        // below, which would pass without checking anything if no frame were found.
        EXPECT_EQ(frames.size(), type == kDeviceTypeSound ? 6u : 5u);
        for (QWidget* frame : frames) {
            // For a frame whose top is at 100 and whose text is 16 pixels high, the top line runs
            // at 108 and a control inside may start at 111.
            const QRect f = frame->geometry();
            // Where its lines run (GroupFrame): the top half a text line down, the others at the
            // edges; two pixels of room inside them.
            const int top = f.top() + frame->fontMetrics().height() / 2;
            const QRect inside(QPoint(f.left() + 3, top + 3),
                               QPoint(f.right() - 4, f.bottom() - 4));
            int framed = 0;
            for (QWidget* control : controls) {
                const QRect c = control->geometry();
                const bool in = inside.contains(c);
                framed += in ? 1 : 0;
                // The strip above the top line is left out of the frame here, so a control may
                // reach into it from above. Anything else that touches the frame without lying
                // fully within the inner area fails, even if it only comes too close to a line.
                EXPECT_TRUE(in || !c.intersects(f.adjusted(0, top - f.top(), 0, 0)))
                    << frame->accessibleName().toStdString() << " crosses "
                    << control->accessibleName().toStdString() << " "
                    << control->metaObject()->className() << " " << c.x() << "," << c.y() << " "
                    << c.width() << "x" << c.height() << " in " << f.x() << "," << f.y() << " "
                    << f.width() << "x" << f.height();
            }
            EXPECT_GT(framed, 0) << frame->accessibleName().toStdString() << " is empty";
        }
    }
}

}  // namespace
}  // namespace tessaro
