/*
 * Holds the rules between a meter's parameter block and the form of texts a user edits: which
 * values may be entered, what is said about the others and how they are converted. LoadFromBlock
 * and ApplyDefaults turn a block into a form, and StoreToBlock takes the form back. The range
 * checks read numbers leniently with ReadInt, while TakeForm reads all but the record count
 * strictly with ScanNumber and collects the converted values before the block is touched. The
 * device type decides whether the lux or the sound fields apply.
 */
#include "report/param_rules.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "model/device_time.h"
#include "model/interval_unit.h"
#include "model/meter_param.h"
#include "model/meter_texts.h"
#include "model/text_encoding.h"

namespace tessaro {

namespace {

// The form holds a position in this list and the block holds the code beside it. WorkLedIndex and
// StoreToBlock convert between the two, so entries can be reordered, but the first one also stands
// in for unknown codes.
constexpr WorkLedChoice kWorkLeds[] = {
    {u"No flash", 0},   {u"Testing", 1},    {u"Every 5s", 5},   {u"Every 10s", 10},
    {u"Every 20s", 20}, {u"Every 30s", 30}, {u"Every 60s", 60},
};

// The order matters, because the position of a label is the unit index that the form and the block
// carry.
constexpr std::array<std::u16string_view, kIntervalUnitCount> kIntervalUnits = {u"Sec", u"Min",
                                                                                u"Hour"};

// The zero-width spaces are part of the program's texts.
constexpr std::u16string_view kRangeText = u"The value range \u200B\u200Bshould be between ";
// The lower limit 1 is part of this text, so IntervalRangeMessage appends the upper limit alone,
// and CheckInterval has to keep 1 as its lowest value.
constexpr std::u16string_view kIntervalText = u"The value range \u200Bshould be between 1-";

// Highest meter address: LoadFromBlock clamps to it and TakeForm refuses what lies above it.
constexpr int kMaxAddress = 254;

std::u16string Decimal(long long v) {
    return WidenBytes(std::to_string(v));
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}
// Also covers line feed, vertical tab, form feed and carriage return. ReadInt skips these before a
// number, while ScanNumber skips only blanks and tabs, so a text that begins with a line break
// passes the first and fails the second.
bool IsSpace(char16_t c) {
    return IsBlank(c) || (c >= u'\n' && c <= u'\r');
}
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// A number as typed into a box while the user types: leading blanks, a sign, digits; whatever
// follows is ignored, text without digits counts as 0, and too large values stop at the limits
// of a 32-bit integer.
long long ReadInt(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long long v = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        // Capping at every digit keeps v * 10 far from overflowing, however long the text is. The
        // cap is 2147483648, one above INT_MAX, so that -2147483648 can still be reached; the
        // final clamp brings the positive case down to 2147483647.
        v = std::min<long long>(v * 10 + (text[i] - u'0'), 1LL << 31);
    }
    v = negative ? -v : v;
    return std::clamp<long long>(v, INT_MIN, INT_MAX);
}

// A number as the form takes it on OK: blanks around it, an optional sign (none for unsigned
// fields), digits and nothing else. A value that does not fit 32 bits is not taken either.
std::optional<long long> ScanNumber(std::u16string_view text, bool isSigned) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // The zero character stands for a text that is empty or all blanks; it matches no sign and no
    // digit, so such a text is refused below for having no digits.
    const char16_t first = i < text.size() ? text[i] : u'\0';
    bool negative = false;
    // An unsigned field refuses the minus sign itself but still takes a plus, so "+5" reads as 5
    // and "-5" as nothing.
    if (first == u'-' && !isSigned)
        return std::nullopt;
    if (first == u'+' || first == u'-') {
        negative = first == u'-';
        ++i;
    }
    const std::size_t digitsAt = i;
    long long v = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        v = v * 10 + (text[i] - u'0');
        // Leaving here keeps a long row of digits from overflowing. The bound is that of an
        // unsigned number; the narrower signed one is tested after the sign is applied.
        if (v > 0xFFFFFFFFLL)
            return std::nullopt;
    }
    if (i == digitsAt)
        return std::nullopt;
    // A zero counts only when it is typed as such ("+0" and "-0" are refused).
    if (v == 0 && first != u'0')
        return std::nullopt;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i != text.size())
        return std::nullopt;
    if (negative)
        v = -v;
    if (isSigned ? (v < INT_MIN || v > INT_MAX) : v > 0xFFFFFFFFLL)
        return std::nullopt;
    return v;
}

ParamError BetweenError(ParamField field, long long low, long long high) {
    return {field, u"Enter an integer between " + Decimal(low) + u" and " + Decimal(high) + u"."};
}

ParamError TooLongError(ParamField field, std::size_t most) {
    return {field,
            u"Enter no more than " + Decimal(static_cast<long long>(most)) + u" characters."};
}

}  // namespace

std::span<const int> TotalRecordsChoices(std::int32_t deviceType) {
    const MeterProfile* profile = MeterProfileOf(deviceType);
    return profile != nullptr ? profile->totalRecordsChoices : std::span<const int>{};
}

int MaxTotalRecords(std::int32_t deviceType) {
    // The largest count is taken from the end of the list, so the choices of a profile must be in
    // ascending order. A device type without choices gives 0, which callers take to mean that
    // there is no maximum to cap with.
    const auto choices = TotalRecordsChoices(deviceType);
    return choices.empty() ? 0 : choices.back();
}

std::span<const WorkLedChoice> WorkLedChoices() {
    return kWorkLeds;
}

// An unknown code gives position 0, so the form always has a valid choice to show.
int WorkLedIndex(std::uint8_t code) {
    for (std::size_t i = 0; i < std::size(kWorkLeds); ++i) {
        if (kWorkLeds[i].code == code)
            return static_cast<int>(i);
    }
    return 0;
}

std::span<const std::u16string_view> IntervalUnitChoices() {
    return kIntervalUnits;
}

std::u16string_view LuxUnitLabel(int luxUnit) {
    return luxUnit == 0 ? u"Lux" : u"FC";
}

std::u16string RangeMessage(long long low, long long high) {
    return std::u16string(kRangeText) + Decimal(low) + u"-" + Decimal(high) + u"!";
}

std::u16string IntervalRangeMessage(long long most) {
    return std::u16string(kIntervalText) + Decimal(most) + u"!";
}

AlarmRange LuxAlarmRange(int luxUnit) {
    // Entry 0 holds the range in lux and entry 1 the one in foot-candles; any index other than 0
    // counts as foot-candles, as in LuxUnitLabel.
    return kLightMeter.alarmRanges[luxUnit == 0 ? 0 : 1];
}

int MaxIntervalValue(int intervalUnit) {
    // Anything but hours, no selected unit included, gets the limit of 60.
    return IntervalUnitOf(intervalUnit) == IntervalUnit::Hour ? 24 : 60;
}

std::optional<std::u16string> CheckTotalRecords(std::u16string_view text, std::int32_t deviceType) {
    // ReadInt gives 0 for an empty text, which is below 1, so an empty box gets the range message
    // too.
    const long long v = ReadInt(text);
    const int most = MaxTotalRecords(deviceType);
    if (v >= 1 && v <= most)
        return std::nullopt;
    return RangeMessage(1, most);
}

std::optional<std::u16string> CheckInterval(std::u16string_view text, int intervalUnit) {
    const long long v = ReadInt(text);
    const int most = MaxIntervalValue(intervalUnit);
    if (v >= 1 && v <= most)
        return std::nullopt;
    return IntervalRangeMessage(most);
}

std::optional<std::u16string> CheckAlarmRange(std::u16string_view text, int luxUnit) {
    const long long v = ReadInt(text);
    // The range and the text are both in the unit the form shows; the conversion to lux comes
    // later, in TakeForm.
    const AlarmRange range = LuxAlarmRange(luxUnit);
    if (v >= range.low && v <= range.high)
        return std::nullopt;
    return RangeMessage(range.low, range.high);
}

std::optional<ParamError> CheckAlarmOrder(const ParamForm& form, std::int32_t deviceType) {
    const bool lux = Measures(deviceType, MeterQuantity::Illuminance);
    if (!lux && !Measures(deviceType, MeterQuantity::SoundLevel))
        return std::nullopt;
    const auto low = ScanNumber(lux ? form.alarmLow : form.noiseLow, true);
    const auto high = ScanNumber(lux ? form.alarmHigh : form.noiseHigh, true);
    // A limit that is not a number is no matter of order and is left to the checks of the single
    // fields. Equal limits are refused: 50 and 50 fail, 50 and 51 pass.
    if (!low || !high || *low < *high)
        return std::nullopt;
    return ParamError{lux ? ParamField::AlarmLow : ParamField::NoiseLow,
                      std::u16string(kAlarmOrderMessage)};
}

// Reports the first failure, and the order of the alarm limits comes last, once the lux limits
// have passed their own ranges. The range of the sound limits is tested in TakeForm.
std::optional<ParamError> CheckRanges(const ParamForm& form, std::int32_t deviceType) {
    if (auto message = CheckTotalRecords(form.totalRecords, deviceType)) {
        return ParamError{ParamField::TotalRecords, std::move(*message)};
    }
    if (auto message = CheckInterval(form.interval, form.intervalUnit)) {
        return ParamError{ParamField::Interval, std::move(*message)};
    }
    if (Measures(deviceType, MeterQuantity::Illuminance)) {
        if (auto message = CheckAlarmRange(form.alarmLow, form.luxUnit)) {
            return ParamError{ParamField::AlarmLow, std::move(*message)};
        }
        if (auto message = CheckAlarmRange(form.alarmHigh, form.luxUnit)) {
            return ParamError{ParamField::AlarmHigh, std::move(*message)};
        }
    }
    return CheckAlarmOrder(form, deviceType);
}

std::u16string DurationText(std::u16string_view recordsText, std::u16string_view interval,
                            int intervalUnit) {
    // With no unit selected the interval counts seconds.
    const std::int64_t seconds = ReadInt(interval) * SecondsPerStep(CountingUnitOf(intervalUnit));
    // The product of two 32-bit counts, one of them times 3600, does not always fit 64 bits, so
    // whole days of the interval and the rest are multiplied apart: both products fit, and
    // both parts carry the sign of the product, as the plain product's parts would.
    const std::int64_t records = ReadInt(recordsText);
    // Example: 10 records every 90000 seconds (25 hours) split into 1 day and 3600 seconds each.
    // The rest makes 36000 seconds, which adds no whole day, so the result is 10 days and 10
    // hours.
    const std::int64_t restProduct = records * (seconds % 86400);
    const std::int64_t days = records * (seconds / 86400) + restProduct / 86400;
    const std::int64_t rest = restProduct % 86400;
    // Each smaller unit is what remains after the larger one is taken away. For 500 seconds that
    // is 0 hours, 8 minutes and 500 - 480 = 20 seconds, shown as "8Minutes 20Seconds " with a
    // space at the end.
    const std::int64_t parts[] = {days, rest / 3600, rest / 60 - 60 * (rest / 3600),
                                  rest - 60 * (rest / 60)};
    constexpr std::u16string_view kNames[] = {u"Days", u"Hours", u"Minutes", u"Seconds"};
    std::u16string text;
    for (std::size_t i = 0; i < 4; ++i) {
        // Parts of zero are left out, so a duration of zero gives an empty text.
        if (parts[i] == 0)
            continue;
        text += Decimal(parts[i]);
        text += kNames[i];
        text += u' ';
    }
    return text;
}

std::u16string CurrentTimeText(std::time_t now) {
    std::tm local{};
    // A time that cannot be converted gives an empty text instead of a wrong date.
    if (!LocalTime(now, local))
        return {};
    std::array<char, 64> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), "%d/%m/%Y %H:%M:%S", &local);
    return WidenBytes(std::string_view(text.data(), n));
}

// Values outside what the form can show are brought into range here, so the form may differ from
// the block until it is stored: an address of 0 shows as 1, and 255 as 254.
ParamForm LoadFromBlock(const MeterParam& block, std::int32_t deviceType) {
    ParamForm form;
    form.address = Decimal(std::clamp<int>(block.Address(), 1, kMaxAddress));
    form.serial = WidenBytes(block.SerialNumber());
    form.testName = block.TestName();
    long long total = std::max<long long>(block.TotalRecords(), 1);
    // Without a known maximum the count keeps its value; capping with 0 would undo the lower limit
    // of 1.
    if (const int most = MaxTotalRecords(deviceType); most >= 1)
        total = std::min<long long>(total, most);
    form.totalRecords = Decimal(total);
    form.interval = Decimal(block.IntervalValue());
    // An unknown unit becomes -1, meaning none selected, which DurationText and StoreToBlock then
    // count as seconds.
    form.intervalUnit = IntervalUnitOf(block.IntervalUnit()) ? block.IntervalUnit() : -1;
    form.workLed = WorkLedIndex(block.WorkLed());
    if (Measures(deviceType, MeterQuantity::SoundLevel)) {
        // The block keeps sound limits in tenths, the form in whole units: 650 is shown as 65.
        // TakeForm multiplies by 10 on the way back.
        form.noiseLow = Decimal(RoundHalfUp(block.NoiseAlarmLow() / 10.0));
        form.noiseHigh = Decimal(RoundHalfUp(block.NoiseAlarmHigh() / 10.0));
        form.sampleLevel = std::min<int>(block.SampleLevel(), 1);
        form.noiseLevel = std::min<int>(block.NoiseLevel(), 1);
    } else if (Measures(deviceType, MeterQuantity::Illuminance)) {
        // Foot-candles exactly when the meter shows them (low nibble 1), as everywhere else.
        form.luxUnit = block.ShowsFootCandles() ? 1 : 0;
        // The block holds lux whatever unit is shown. TakeForm cuts foot-candles down to whole
        // lux, losing less than one lux, and the rounding below brings back the number that was
        // typed.
        double low = block.LuxAlarmLow();
        double high = block.LuxAlarmHigh();
        if (form.luxUnit != 0) {
            low /= kLuxPerFootCandle;
            high /= kLuxPerFootCandle;
        }
        form.alarmLow = Decimal(RoundHalfUp(low));
        form.alarmHigh = Decimal(RoundHalfUp(high));
    }
    form.startMode = block.StartMode() != 0 ? 1 : 0;
    return form;
}

ParamForm ApplyDefaults(MeterParam& block, std::int32_t deviceType) {
    // Clearing has to come first, since it would wipe the defaults set below.
    block.Clear();
    block.SetAddress(1);
    block.SetTotalRecords(100);
    block.SetIntervalValue(5);
    block.SetIntervalUnit(0);
    block.SetWorkLed(1);
    if (const MeterProfile* profile = MeterProfileOf(deviceType)) {
        if (profile->quantity == MeterQuantity::SoundLevel) {
            // The defaults go in unconverted, so a profile has to give sound limits in tenths and
            // light limits in lux.
            block.SetNoiseAlarmLow(static_cast<std::uint16_t>(profile->defaultAlarmLow));
            block.SetNoiseAlarmHigh(static_cast<std::uint16_t>(profile->defaultAlarmHigh));
        } else {
            block.SetLuxAlarmLow(profile->defaultAlarmLow);
            block.SetLuxAlarmHigh(profile->defaultAlarmHigh);
        }
    }
    // Reading the form back from the block makes sure that both hold the same values.
    return LoadFromBlock(block, deviceType);
}

ParamForm InitialForm(MeterParam& block, std::int32_t deviceType) {
    // A setting time of 0 marks a block that holds no settings yet. In that case the block itself
    // is overwritten with the defaults, not just the form.
    if (block.SettingTime() == 0)
        return ApplyDefaults(block, deviceType);
    return LoadFromBlock(block, deviceType);
}

namespace {

// What OK takes from the form once every field has passed its checks.
struct TakenForm {
    std::uint8_t address = 0;
    long long totalRecords = 0;
    std::uint8_t interval = 0;
    // Whole lux, also when the form was filled in foot-candles.
    std::uint32_t luxLow = 0;
    std::uint32_t luxHigh = 0;
    // Tenths, as the block keeps them.
    std::uint16_t noiseLow = 0;
    std::uint16_t noiseHigh = 0;
};

std::optional<ParamError> RangeError(ParamField field, std::optional<std::u16string> message) {
    if (!message)
        return std::nullopt;
    return ParamError{field, std::move(*message)};
}

// The checks of OK in the form's order, stopping at the first failure: each field is first read
// as OK reads it and then, where the form checks a range while the user types, held to that same
// range, so a value refused while typing is refused on OK as well. `ranges` false leaves the
// typing ranges out (a unit radio takes the values before their new range applies).
std::optional<ParamError> TakeForm(const ParamForm& form, std::int32_t deviceType, bool ranges,
                                   TakenForm& taken) {
    const std::u16string positive = u"Enter a positive integer.";
    const std::u16string integer = u"Enter an integer.";

    const auto address = ScanNumber(form.address, false);
    if (!address)
        return ParamError{ParamField::Address, positive};
    // "0" is a number to ScanNumber and gets the range message here, while "-1" has already failed
    // above as not positive.
    if (*address < 1 || *address > kMaxAddress) {
        return BetweenError(ParamField::Address, 1, kMaxAddress);
    }
    taken.address = static_cast<std::uint8_t>(*address);
    // The full size is allowed, since StoreToBlock adds the closing zero only when there is room
    // for it.
    if (form.serial.size() > MeterParam::kSerialNumberSize) {
        return TooLongError(ParamField::Serial, MeterParam::kSerialNumberSize);
    }
    if (ranges) {
        if (auto error = RangeError(ParamField::TotalRecords,
                                    CheckTotalRecords(form.totalRecords, deviceType))) {
            return error;
        }
    }
    // The count stored is the count checked (a unit radio, which skips the range, stores
    // nothing).
    long long total = std::max<long long>(ReadInt(form.totalRecords), 1);
    if (const int most = MaxTotalRecords(deviceType); most >= 1)
        total = std::min<long long>(total, most);
    taken.totalRecords = total;

    // The strict reading comes before the range, because CheckInterval alone would take "5x" as 5.
    const auto interval = ScanNumber(form.interval, false);
    if (!interval)
        return ParamError{ParamField::Interval, positive};
    if (ranges) {
        if (auto error =
                RangeError(ParamField::Interval, CheckInterval(form.interval, form.intervalUnit))) {
            return error;
        }
    }
    // The interval count is one byte; a count that does not fit gets the interval message.
    if (*interval > 0xFF) {
        return ParamError{ParamField::Interval,
                          IntervalRangeMessage(MaxIntervalValue(form.intervalUnit))};
    }
    taken.interval = static_cast<std::uint8_t>(*interval);
    if (form.testName.size() > MeterParam::kTestNameUnits) {
        return TooLongError(ParamField::TestName, MeterParam::kTestNameUnits);
    }

    if (Measures(deviceType, MeterQuantity::Illuminance)) {
        const auto low = ScanNumber(form.alarmLow, true);
        if (!low)
            return ParamError{ParamField::AlarmLow, integer};
        // Both limits must be numbers before either range is looked at, so a misspelt high limit
        // is reported ahead of a low limit that is out of range.
        const auto high = ScanNumber(form.alarmHigh, true);
        if (!high)
            return ParamError{ParamField::AlarmHigh, integer};
        if (ranges) {
            if (auto error = RangeError(ParamField::AlarmLow,
                                        CheckAlarmRange(form.alarmLow, form.luxUnit))) {
                return error;
            }
            if (auto error = RangeError(ParamField::AlarmHigh,
                                        CheckAlarmRange(form.alarmHigh, form.luxUnit))) {
                return error;
            }
        }
        // The limits are unsigned 32-bit lux; a limit that does not fit gets the range message
        // the box shows while typing instead of being stored wrapped.
        const AlarmRange range = LuxAlarmRange(form.luxUnit);
        const double factor = form.luxUnit != 0 ? kLuxPerFootCandle : 1.0;
        // The product is tested as a double before the cast, because converting a value outside
        // the range of the unsigned type is undefined.
        const double lowLux = std::trunc(static_cast<double>(*low) * factor);
        const double highLux = std::trunc(static_cast<double>(*high) * factor);
        if (lowLux < 0 || lowLux > 4294967295.0) {
            return ParamError{ParamField::AlarmLow, RangeMessage(range.low, range.high)};
        }
        if (highLux < 0 || highLux > 4294967295.0) {
            return ParamError{ParamField::AlarmHigh, RangeMessage(range.low, range.high)};
        }
        taken.luxLow = static_cast<std::uint32_t>(lowLux);
        taken.luxHigh = static_cast<std::uint32_t>(highLux);
    }
    if (Measures(deviceType, MeterQuantity::SoundLevel)) {
        // The profile is used without a null test, which relies on Measures being true only for
        // device types that have one.
        const AlarmRange range = MeterProfileOf(deviceType)->alarmRanges[0];
        const auto low = ScanNumber(form.noiseLow, true);
        if (!low)
            return ParamError{ParamField::NoiseLow, integer};
        // Sound limits are held to their range even when `ranges` is false. This keeps negative
        // numbers away from the 16-bit cast below.
        if (*low < range.low || *low > range.high)
            return BetweenError(ParamField::NoiseLow, range.low, range.high);
        const auto high = ScanNumber(form.noiseHigh, true);
        if (!high)
            return ParamError{ParamField::NoiseHigh, integer};
        if (*high < range.low || *high > range.high)
            return BetweenError(ParamField::NoiseHigh, range.low, range.high);
        taken.noiseLow = static_cast<std::uint16_t>(*low * 10);
        taken.noiseHigh = static_cast<std::uint16_t>(*high * 10);
    }
    // The order is checked last, when both limits are known to be valid, and is left out along
    // with the typing ranges.
    if (ranges)
        return CheckAlarmOrder(form, deviceType);
    return std::nullopt;
}

}  // namespace

// Runs the checks without the typing ranges and drops the converted values, so no block is needed
// or changed.
std::optional<ParamError> CheckEntries(const ParamForm& form, std::int32_t deviceType) {
    TakenForm taken;
    return TakeForm(form, deviceType, false, taken);
}

std::optional<ParamError> StoreToBlock(const ParamForm& form, std::int32_t deviceType,
                                       MeterParam& block, std::uint16_t clockAux) {
    TakenForm taken;
    // Every check runs before the first write, so a refused form leaves the block as it was.
    // Nothing below can fail.
    if (auto error = TakeForm(form, deviceType, true, taken))
        return error;

    block.SetAddress(taken.address);
    // Shorter texts end with a zero; what follows it keeps its previous bytes.
    for (std::size_t i = 0; i < form.serial.size(); ++i) {
        block.bytes[MeterParam::kSerialNumber + i] = static_cast<std::uint8_t>(form.serial[i]);
    }
    // A serial number of full length has no closing zero, so whoever reads the field must also
    // stop at its size.
    if (form.serial.size() < MeterParam::kSerialNumberSize) {
        block.bytes[MeterParam::kSerialNumber + form.serial.size()] = 0;
    }
    // Writes one UTF-16 unit with the low byte first: U+20AC is stored as AC 20.
    auto putUnit = [&](std::size_t i, char16_t unit) {
        block.bytes[MeterParam::kTestName + 2 * i] = static_cast<std::uint8_t>(unit & 0xFF);
        block.bytes[MeterParam::kTestName + 2 * i + 1] = static_cast<std::uint8_t>(unit >> 8);
    };
    for (std::size_t i = 0; i < form.testName.size(); ++i)
        putUnit(i, form.testName[i]);
    if (form.testName.size() < MeterParam::kTestNameUnits)
        putUnit(form.testName.size(), u'\0');

    // The cast keeps the whole count as long as the largest choice of the device type is at most
    // 65535.
    block.SetTotalRecords(static_cast<std::uint16_t>(taken.totalRecords));
    block.SetIntervalValue(taken.interval);
    // With no unit selected the duration was shown in seconds, so seconds are stored.
    block.SetIntervalUnit(static_cast<std::uint8_t>(CountingUnitOf(form.intervalUnit)));
    // No selection, or a position outside the list, is stored as code 0, "No flash". The test also
    // keeps the index inside kWorkLeds.
    const bool ledKnown =
        form.workLed >= 0 && form.workLed < static_cast<int>(std::size(kWorkLeds));
    block.SetWorkLed(ledKnown ? kWorkLeds[form.workLed].code : 0);

    if (Measures(deviceType, MeterQuantity::SoundLevel)) {
        block.SetNoiseAlarmLow(taken.noiseLow);
        block.SetNoiseAlarmHigh(taken.noiseHigh);
        block.SetSampleLevel(form.sampleLevel != 0 ? 1 : 0);
        block.SetNoiseLevel(form.noiseLevel != 0 ? 1 : 0);
        // The clock value is written in this branch and the next, so a device that measures
        // neither quantity keeps the one its block had.
        block.SetClockAux(clockAux);
    } else if (Measures(deviceType, MeterQuantity::Illuminance)) {
        block.SetLuxUnit(form.luxUnit != 0 ? 1 : 0);
        // The limits are already in lux, whichever unit was stored just before, which is what
        // LoadFromBlock expects when it divides for foot-candles.
        block.SetLuxAlarmLow(taken.luxLow);
        block.SetLuxAlarmHigh(taken.luxHigh);
        block.SetClockAux(clockAux);
    }
    block.SetStartMode(form.startMode != 0 ? 1 : 0);
    return std::nullopt;
}

}  // namespace tessaro
