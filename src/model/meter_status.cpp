/*
 * Reads and writes the status block's 16-bit and 32-bit numbers in little-endian order; an offset
 * must leave room for the whole number.
 */
#include "model/meter_status.h"

#include "model/byte_order.h"

namespace tessaro {

std::uint16_t MeterStatus::U16(std::size_t at) const {
    return LoadLE16(&bytes[at]);
}
std::uint32_t MeterStatus::U32(std::size_t at) const {
    return LoadLE32(&bytes[at]);
}
void MeterStatus::SetU16(std::size_t at, std::uint16_t v) {
    StoreLE16(&bytes[at], v);
}
void MeterStatus::SetU32(std::size_t at, std::uint32_t v) {
    StoreLE32(&bytes[at], v);
}

}  // namespace tessaro
