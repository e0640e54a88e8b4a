#pragma once

namespace tessaro {

// The Meter view's two parameter lists: parameter set 1 (what the next recording will use) and
// set 2 (what the last recording used).
enum class ParamList { SetParam, RecordParam };

}  // namespace tessaro
