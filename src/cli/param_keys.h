#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/param_rules.h"

namespace tessaro::cli {

// One KEY=VALUE of set-params, checked for its form before the meter is asked anything.
struct ParamEdit {
    std::string key;
    std::string value;
};

// Splits and checks the spelling of the edits (known keys, one of each, values of the right
// shape). Throws UsageError.
[[nodiscard]] std::vector<ParamEdit> ParseParamEdits(const std::vector<std::string>& args);

// Puts the edits into the Set Parameters form of a meter of `deviceType`. Throws UsageError for
// a key that does not apply to the model or a value that cannot be one of its choices; the ranges
// are left to the form's own checks.
void ApplyParamEdits(const std::vector<ParamEdit>& edits, std::int32_t deviceType, ParamForm& form);

}  // namespace tessaro::cli
