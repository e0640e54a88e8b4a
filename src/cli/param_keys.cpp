/*
 * Turns KEY=VALUE arguments into changes to the Set Parameters form, in two passes.
 * ParseParamEdits needs no meter: it checks the keys, refuses duplicates and tests the shape of an
 * interval. ApplyParamEdits runs once the device type is known, checks the other values and writes
 * each edit into its form field. Both passes share ParseInterval, so an interval is judged by the
 * same rule each time.
 */
#include "cli/param_keys.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "cli/cli_options.h"
#include "model/meter_profile.h"
#include "model/text_encoding.h"

namespace tessaro::cli {

namespace {

const std::set<std::string>& KnownKeys() {
    static const std::set<std::string> keys{"address",  "serial", "name",     "total",
                                            "interval", "led",    "start",    "unit",
                                            "low",      "high",   "response", "weighting"};
    return keys;
}

std::string Lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char
    // parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Nine digits at most keep the number within a 32-bit int (999999999 is below 2147483647), so
// std::stoi cannot overflow on text accepted here. Empty text is refused.
bool AllDigits(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// "N" followed by s, min or h: the count and the form's unit index.
std::pair<std::string, int> ParseInterval(const std::string& value) {
    std::size_t digits = 0;
    // Stops at the first character that is not a digit: "5min" splits into "5" and "min", while
    // "1.5h" leaves ".5h", which matches no unit.
    while (digits < value.size() && std::isdigit(static_cast<unsigned char>(value[digits]))) {
        ++digits;
    }
    const std::string count = value.substr(0, digits);
    const std::string unit = Lower(value.substr(digits));
    // Stays -1 unless a unit matches, which the check below turns into an error.
    int index = -1;
    if (unit == "s" || unit == "sec")
        index = 0;
    if (unit == "min")
        index = 1;
    if (unit == "h" || unit == "hour")
        index = 2;
    // Also catches a missing count ("min"), a missing unit ("30") and a count of more than nine
    // digits.
    if (!AllDigits(count) || index < 0) {
        throw UsageError{
            "interval expects a count followed by s, min or h (e.g. 30s, 5min, 1h), "
            "not '" +
            value + "'"};
    }
    return {count, index};
}

}  // namespace

std::vector<ParamEdit> ParseParamEdits(const std::vector<std::string>& args) {
    if (args.empty())
        throw UsageError{"set-params needs at least one KEY=VALUE"};
    std::vector<ParamEdit> edits;
    std::set<std::string> seen;
    for (const std::string& arg : args) {
        // Only the first '=' separates, so "name=a=b" gives the value "a=b". An empty value as in
        // "name=" passes here, but an empty key does not.
        const std::size_t eq = arg.find('=');
        if (eq == std::string::npos || eq == 0) {
            throw UsageError{"set-params expects KEY=VALUE, not '" + arg + "'"};
        }
        // The key is lowered before the checks, so "Low=1" and "low=2" count as the same key. The
        // value keeps its case because names and serials are stored as typed.
        ParamEdit edit{Lower(arg.substr(0, eq)), arg.substr(eq + 1)};
        if (KnownKeys().count(edit.key) == 0)
            throw UsageError{"unknown key '" + edit.key + "'"};
        if (!seen.insert(edit.key).second)
            throw UsageError{"key '" + edit.key + "' given twice"};
        // Called only for the error it may throw; the result is worked out again when the edit is
        // applied.
        if (edit.key == "interval")
            (void)ParseInterval(edit.value);
        edits.push_back(std::move(edit));
    }
    return edits;
}

void ApplyParamEdits(const std::vector<ParamEdit>& edits, std::int32_t deviceType,
                     ParamForm& form) {
    const bool sound = Measures(deviceType, MeterQuantity::SoundLevel);
    // Edits are written one at a time, so when one throws, those before it are already in the
    // form.
    for (const ParamEdit& e : edits) {
        // Lowered for comparing word choices only; text, numbers and messages use e.value as
        // typed.
        const std::string value = Lower(e.value);
        auto requireNumber = [&] {
            // Signs, blanks and fractions are not numbers the form takes.
            if (!AllDigits(e.value)) {
                throw UsageError{e.key + " expects a whole number, not '" + e.value + "'"};
            }
            return Utf8ToUtf16(e.value);
        };
        auto soundOnly = [&] {
            if (!sound)
                throw UsageError{e.key + " applies to the sound level meter only"};
        };
        if (e.key == "address") {
            form.address = requireNumber();
        } else if (e.key == "serial") {
            form.serial = Utf8ToUtf16(e.value);
        } else if (e.key == "name") {
            form.testName = Utf8ToUtf16(e.value);
        } else if (e.key == "total") {
            form.totalRecords = requireNumber();
        } else if (e.key == "interval") {
            const auto [count, unit] = ParseInterval(e.value);
            form.interval = Utf8ToUtf16(count);
            form.intervalUnit = unit;
        } else if (e.key == "led") {
            const auto choices = WorkLedChoices();
            const auto it = std::find_if(choices.begin(), choices.end(), [&](const auto& c) {
                // AllDigits must come first, since std::stoi throws on text that is not a number.
                // Comparing as numbers lets "05" match code 5.
                return AllDigits(e.value) && std::stoi(e.value) == c.code;
            });
            if (it == choices.end()) {
                throw UsageError{"led expects 0, 1, 5, 10, 20, 30 or 60, not '" + e.value + "'"};
            }
            // The form holds the position in the list of choices, not the code itself: a match on
            // the third entry is stored as 2.
            form.workLed = static_cast<int>(it - choices.begin());
        } else if (e.key == "start") {
            if (value != "manual" && value != "immediately") {
                throw UsageError{"start expects manual or immediately"};
            }
            // Only the two accepted words get this far, so anything but "immediately" means
            // manual.
            form.startMode = value == "immediately" ? 1 : 0;
        } else if (e.key == "unit") {
            if (sound)
                throw UsageError{"unit applies to the illuminance meter only"};
            if (value != "lux" && value != "fc")
                throw UsageError{"unit expects lux or fc"};
            form.luxUnit = value == "fc" ? 1 : 0;
        } else if (e.key == "low" || e.key == "high") {
            const std::u16string number = requireNumber();
            // The two kinds of meter keep their limits in separate form fields, so the same key is
            // routed by model.
            if (sound) {
                (e.key == "low" ? form.noiseLow : form.noiseHigh) = number;
            } else {
                (e.key == "low" ? form.alarmLow : form.alarmHigh) = number;
            }
        } else if (e.key == "response") {
            // The model is checked before the value, so a wrong meter is reported even when the
            // value is bad too.
            soundOnly();
            if (value != "fast" && value != "slow")
                throw UsageError{"response expects fast or slow"};
            form.sampleLevel = value == "slow" ? 1 : 0;
        } else if (e.key == "weighting") {
            soundOnly();
            if (value != "a" && value != "c")
                throw UsageError{"weighting expects a or c"};
            form.noiseLevel = value == "c" ? 1 : 0;
        }
    }
}

}  // namespace tessaro::cli
