/*
 * Starts the test record with its panel fonts filled and its blocks cleared.
 */
#include "model/test_ctrl.h"

namespace tessaro {

CTestCtrl::CTestCtrl() {
    CreateFonts();
    SetParam.Clear();
    RecordParam.Clear();
    Status.Clear();
    // No report has arrived yet, so the cleared Status holds no reading.
    StatusValid = 0;
}

void CTestCtrl::CreateFonts() {
    Fonts = {{
        {"Courier New", 14, 7, 800},
        {"Courier New", 18, 9, 400},
        {"Courier New", 60, 20, 700},
        {"Courier New", 36, 14, 1100},
        {"Arial", 24, 10, 900},
        {"Courier New", 50, 16, 1100},
    }};
}

}  // namespace tessaro
