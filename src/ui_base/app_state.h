#pragma once

#include <cstdint>
#include <string>

#include "model/device_type.h"
#include "model/test_ctrl.h"

namespace tessaro {

class CVireoView;
class CDataView;
class CDlgWaitInfo;

// The application object's state that every window shares: the settings, the connected model,
// the test record and the pointers to the two views and the progress window. The application
// (src/app) owns one, loads and saves the settings; the views and dialogs get a reference.
// The workflow state (StatusOk, PollAllowed, the recording) lives in CommandWorkflows.
struct AppState {
    CVireoView* MeterView = nullptr;
    CDataView* RecordView = nullptr;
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
    CTestCtrl TestCtrl;
    CDlgWaitInfo* WaitDialog = nullptr;
    std::int32_t ApplicationLook = 215;
    std::int32_t ToolbarFlag = 1;
};

}  // namespace tessaro
