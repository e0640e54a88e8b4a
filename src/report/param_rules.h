#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/meter_profile.h"

namespace tessaro {

class MeterParam;

// The Set Parameters form without its window: every edit as the text it holds, every list and
// radio group as the index it selects. LoadFromBlock fills it from a parameter block, the checks
// below run on it while the user types, and StoreToBlock takes it back into the block on OK.
// The command-line tool fills the same form from KEY=VALUE arguments.
struct ParamForm {
    std::u16string address;       // 1 .. 254
    std::u16string serial;        // at most 10 characters
    std::u16string testName;      // at most 18 characters
    std::u16string totalRecords;  // the Total Records box's text (need not be one of the choices)
    std::u16string interval;      // record interval count
    int intervalUnit = 0;         // 0 "Sec", 1 "Min", 2 "Hour"; -1 nothing selected
    int workLed = 0;              // index into WorkLedChoices()
    // Illuminance meter
    int luxUnit = 0;  // 0 lux, 1 foot-candles
    std::u16string alarmLow = u"0";
    std::u16string alarmHigh = u"0";
    // Sound level meter
    std::u16string noiseLow = u"0";  // whole dB, 0 .. 150
    std::u16string noiseHigh = u"0";
    int sampleLevel = 0;  // 0 "Fast", 1 "Slow"
    int noiseLevel = 0;   // 0 "A", 1 "C"
    int startMode = 0;    // 0 "Manual", 1 "Immediately"

    friend bool operator==(const ParamForm&, const ParamForm&) = default;
};

// The form's fields, to say which one a message is about (the dialog focuses it).
enum class ParamField {
    Address,
    Serial,
    TestName,
    TotalRecords,
    Interval,
    AlarmLow,
    AlarmHigh,
    NoiseLow,
    NoiseHigh,
};

struct ParamError {
    ParamField field;
    std::u16string message;
    friend bool operator==(const ParamError&, const ParamError&) = default;
};

// Total Records choices of a DeviceType, the last one being the most it records (none for other
// types).
[[nodiscard]] std::span<const int> TotalRecordsChoices(std::int32_t deviceType);
[[nodiscard]] int MaxTotalRecords(std::int32_t deviceType);

struct WorkLedChoice {
    std::u16string_view label;
    std::uint8_t code;
};
// "No flash" 0, "Testing" 1, "Every 5s" 5 ... "Every 60s" 60.
[[nodiscard]] std::span<const WorkLedChoice> WorkLedChoices();
// The entry with `code`, or 0 ("No flash") when no entry has it.
[[nodiscard]] int WorkLedIndex(std::uint8_t code);

// "Sec", "Min", "Hour".
[[nodiscard]] std::span<const std::u16string_view> IntervalUnitChoices();
// The unit label beside the light limits: "Lux" or "FC".
[[nodiscard]] std::u16string_view LuxUnitLabel(int luxUnit);

// The range messages shown while typing.
[[nodiscard]] std::u16string RangeMessage(long long low, long long high);
[[nodiscard]] std::u16string IntervalRangeMessage(long long most);

// Light limits allowed in a unit: 0 .. 200000 lux, 0 .. 18580 FC.
[[nodiscard]] AlarmRange LuxAlarmRange(int luxUnit);
// Most interval count in a unit: 24 for hours, 60 otherwise.
[[nodiscard]] int MaxIntervalValue(int intervalUnit);

// Checks while typing: the message to show, or none when the value is inside its range. A text
// that is not a number counts as 0.
[[nodiscard]] std::optional<std::u16string> CheckTotalRecords(std::u16string_view text,
                                                              std::int32_t deviceType);
[[nodiscard]] std::optional<std::u16string> CheckInterval(std::u16string_view text,
                                                          int intervalUnit);
[[nodiscard]] std::optional<std::u16string> CheckAlarmRange(std::u16string_view text, int luxUnit);

// The message of the alarm limits' order rule.
inline constexpr std::u16string_view kAlarmOrderMessage =
    u"The low alarm limit must be below the high alarm limit!";

// The one rule that ties the two alarm limits together, for both meters: the low limit must be
// below the high one, or the meter would signal under and over at once. Both limits are compared
// as typed, in the unit the form shows them in; limits that are not numbers yet are left to their
// own checks. The message names the low limit, where the dialog puts the focus.
[[nodiscard]] std::optional<ParamError> CheckAlarmOrder(const ParamForm& form,
                                                        std::int32_t deviceType);

// All the checks the form runs while the user types, in the form's order (Total Records, the
// interval, the light limits, then the limits' order), for callers that fill the form without
// typing: the first message, or none. StoreToBlock runs the same checks again.
[[nodiscard]] std::optional<ParamError> CheckRanges(const ParamForm& form, std::int32_t deviceType);

// How long a recording of `records` samples at `interval` in `intervalUnit` lasts, for example
// "8Minutes 20Seconds " (each part followed by a blank; empty for no time at all).
[[nodiscard]] std::u16string DurationText(std::u16string_view records, std::u16string_view interval,
                                          int intervalUnit);

// The PC's time as the form shows it: "%d/%m/%Y %H:%M:%S".
[[nodiscard]] std::u16string CurrentTimeText(std::time_t now);

// The form for a parameter block, its values held to what the form can show.
[[nodiscard]] ParamForm LoadFromBlock(const MeterParam& block, std::int32_t deviceType);
// "Default": clears `block`, puts the defaults in and returns the form for it.
ParamForm ApplyDefaults(MeterParam& block, std::int32_t deviceType);
// The form as the dialog opens with `block`: the defaults for a block that was never written
// (SettingTime 0), which then also replace `block`, else the block's values.
ParamForm InitialForm(MeterParam& block, std::int32_t deviceType);

// The checks a unit radio runs before it relabels the limits: each field read as OK reads it
// (a number where one is needed, texts no longer than their field), without the ranges checked
// while typing, since the limits are about to change their unit and range.
[[nodiscard]] std::optional<ParamError> CheckEntries(const ParamForm& form,
                                                     std::int32_t deviceType);

// OK, in the dialog (button or Enter) and in every other front end: checks the fields in the
// form's order and stops at the first failure, returning its message with `block` left as it
// was; otherwise writes the form into `block` and returns none. Each field is read as
// CheckEntries reads it and then held to the range it is checked against while typing (Total
// Records, the interval in its unit, the light limits in theirs) and to CheckAlarmOrder, so OK
// never writes a value the form refused. Fields the form does not show (times, record count, alarm
// flags, unused bytes) keep their values.
[[nodiscard]] std::optional<ParamError> StoreToBlock(const ParamForm& form, std::int32_t deviceType,
                                                     MeterParam& block, std::uint16_t clockAux = 0);

}  // namespace tessaro
