#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/meter_param.h"
#include "model/meter_status.h"

namespace tessaro {

// A font as the meter panel asks for it, without any toolkit: the views turn it into a real font.
// `height` is the character cell height in pixels (not the em), `width` the average character
// width; all six are upright, plain, variable pitch, Swiss family.
struct FontDesc {
    std::string face;
    int height = 0;
    int width = 0;
    int weight = 0;  // 100..900, and 1100 passed as it is

    friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

// The one test record: the panel fonts, both parameter sets, the last status.
class CTestCtrl {
public:
    static constexpr std::size_t kFontCount = 6;

    CTestCtrl();
    virtual ~CTestCtrl() = default;

    // Forgets any fonts held and creates the six panel fonts again.
    void CreateFonts();

    std::array<FontDesc, kFontCount> Fonts;
    MeterParam SetParam;     // set 1: what the meter holds for its next recording
    MeterParam RecordParam;  // set 2: the stored (or last downloaded) recording's parameters
    MeterStatus Status;      // last status report, host order
    std::int32_t StatusValid = 0;
};

}  // namespace tessaro
