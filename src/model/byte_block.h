#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/byte_order.h"

namespace tessaro {

// A block of N bytes whose fields sit at named offsets, numbers little-endian: the parameter
// block, the status block and the record header build their accessors on it.
template <std::size_t N>
class ByteBlock {
public:
    std::array<std::uint8_t, N> bytes{};

    void Clear() { bytes.fill(0); }
    [[nodiscard]] std::uint8_t* data() { return bytes.data(); }
    [[nodiscard]] const std::uint8_t* data() const { return bytes.data(); }
    friend bool operator==(const ByteBlock&, const ByteBlock&) = default;

protected:
    [[nodiscard]] std::uint8_t U8(std::size_t at) const { return bytes[at]; }
    void SetU8(std::size_t at, std::uint8_t v) { bytes[at] = v; }
    [[nodiscard]] std::uint16_t U16(std::size_t at) const { return LoadLE16(&bytes[at]); }
    void SetU16(std::size_t at, std::uint16_t v) { StoreLE16(&bytes[at], v); }
    [[nodiscard]] std::uint32_t U32(std::size_t at) const { return LoadLE32(&bytes[at]); }
    void SetU32(std::size_t at, std::uint32_t v) { StoreLE32(&bytes[at], v); }
};

// The alarm limits and measuring settings that both the parameter block and the status block
// carry, each block at offsets of its own: Layout names the block's size and offsets, and the
// block takes them over as its own constants.
template <class Layout>
class MeterSettings : public ByteBlock<Layout::kSize>, public Layout {
public:
    // DeviceType 7.
    [[nodiscard]] std::uint32_t LuxAlarmLow() const { return this->U32(Layout::kLuxAlarmLow); }
    void SetLuxAlarmLow(std::uint32_t v) { this->SetU32(Layout::kLuxAlarmLow, v); }
    [[nodiscard]] std::uint32_t LuxAlarmHigh() const { return this->U32(Layout::kLuxAlarmHigh); }
    void SetLuxAlarmHigh(std::uint32_t v) { this->SetU32(Layout::kLuxAlarmHigh, v); }
    [[nodiscard]] std::uint8_t LuxUnit() const { return this->U8(Layout::kLuxUnit); }
    void SetLuxUnit(std::uint8_t v) { this->SetU8(Layout::kLuxUnit, v); }

    // DeviceType 6.
    [[nodiscard]] std::uint16_t NoiseAlarmLow() const { return this->U16(Layout::kNoiseAlarmLow); }
    void SetNoiseAlarmLow(std::uint16_t v) { this->SetU16(Layout::kNoiseAlarmLow, v); }
    [[nodiscard]] std::uint16_t NoiseAlarmHigh() const {
        return this->U16(Layout::kNoiseAlarmHigh);
    }
    void SetNoiseAlarmHigh(std::uint16_t v) { this->SetU16(Layout::kNoiseAlarmHigh, v); }
    [[nodiscard]] std::uint8_t SampleLevel() const { return this->U8(Layout::kSampleLevel); }
    void SetSampleLevel(std::uint8_t v) { this->SetU8(Layout::kSampleLevel, v); }
    [[nodiscard]] std::uint8_t NoiseLevel() const { return this->U8(Layout::kNoiseLevel); }
    void SetNoiseLevel(std::uint8_t v) { this->SetU8(Layout::kNoiseLevel, v); }
};

}  // namespace tessaro
