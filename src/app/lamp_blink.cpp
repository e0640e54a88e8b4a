/*
 * Works out the lamp's picture at each call; no timer runs here, so a phase ends only at the first
 * call after its time is up. At most one of the two ticks is set at once.
 */
#include "app/lamp_blink.h"

namespace tessaro {

int LampBlink::Picture(bool statusOk, bool connected, bool autoRefresh, std::uint32_t nowMs) {
    if (!statusOk) {
        onSince_ = -1;
        offSince_ = -1;
        return connected ? kIdle : kNoDevice;
    }
    if (!autoRefresh)
        return kIdle;
    // Unsigned differences survive the tick wrapping.
    auto since = [nowMs](std::int64_t tick) { return nowMs - static_cast<std::uint32_t>(tick); };
    if (onSince_ == -1 && offSince_ == -1) {
        onSince_ = nowMs;
        return kBlinkOn;
    }
    if (onSince_ != -1) {
        // Lit at 1000, the lamp is still on at 1500 and goes idle at 1501.
        if (since(onSince_) <= kOnMs)
            return kBlinkOn;
        offSince_ = nowMs;
        onSince_ = -1;
        return kIdle;
    }
    if (since(offSince_) <= kOffMs)
        return kIdle;
    onSince_ = nowMs;
    offSince_ = -1;
    return kBlinkOn;
}

}  // namespace tessaro
