#pragma once

#include <cstdint>
#include <string>

#include "model/device_type.h"

namespace tessaro {

// The application's settings that every window shares. The application (src/app) owns one,
// loads and saves it; the views and dialogs get a reference. The session's state (the device
// type, the test record, whether the meter is busy) lives in InstrumentSession, the workflow
// state (StatusOk, PollAllowed) in CommandWorkflows, the current recording in the main frame's
// RecordFiles. DeviceType and DatRecFile are taken from their owners when the settings are
// saved.
struct AppState {
    std::int32_t DeviceType = kDeviceTypeAtStart;
    std::int32_t Comm = 0;
    std::int32_t ReadParamInterval = 1;
    std::int32_t EnAutoReadParam = 1;
    std::int32_t TrendPos = 1;
    std::uint16_t ClockAux = 0;
    std::int32_t MaxN = 432000;
    std::int32_t Cx = 1000;
    std::int32_t Cy = 700;
    std::string AppFolder;   // folder of the running executable
    std::string RecFolder;   // default folder of record files
    std::string DatRecFile;  // the last record file saved or opened
    std::int32_t ApplicationLook = 215;
    std::int32_t ToolbarFlag = 1;
};

}  // namespace tessaro
