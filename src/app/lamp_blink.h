#pragma once

#include <cstdint>

namespace tessaro {

// The link pane's lamp: blinking (on 500 ms, off 300 ms) while Auto Refresh polls a meter that
// answers, steady otherwise. Pictures are the lamp numbers of the resources (316 + p).
class LampBlink {
public:
    static constexpr std::uint32_t kOnMs = 500;
    static constexpr std::uint32_t kOffMs = 300;
    static constexpr int kBlinkOn = 1;
    static constexpr int kIdle = 7;      // connected, not blinking (or the last poll failed)
    static constexpr int kNoDevice = 8;  // not connected

    // The picture at tick `nowMs`, moving the blink on as its times run out.
    [[nodiscard]] int Picture(bool statusOk, bool connected, bool autoRefresh, std::uint32_t nowMs);

private:
    // Ticks at which the lamp went on or off; -1 when not timing.
    std::int64_t onSince_ = -1;
    std::int64_t offSince_ = -1;
};

}  // namespace tessaro
