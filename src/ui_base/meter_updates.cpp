/*
 * Gathers changed parts as bits and sends them in one signal, at once or when the outermost batch
 * ends.
 */
#include "ui_base/meter_updates.h"

namespace tessaro {

void MeterUpdates::Post(unsigned parts) {
    pending_ |= parts;
    if (depth_ == 0)
        Flush();
}

void MeterUpdates::PostParamList(ParamList list, bool filled) {
    if (list == ParamList::SetParam) {
        setFilled_ = filled;
        Post(SetParams);
    } else {
        recordFilled_ = filled;
        Post(RecordParams);
    }
}

void MeterUpdates::Flush() {
    // Taken and cleared before the signal, so parts a slot posts during it are kept for their own
    // signal.
    const unsigned parts = pending_;
    pending_ = 0;
    if (parts != 0)
        emit Changed(parts);
}

}  // namespace tessaro
