#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "model/meter_param.h"
#include "model/meter_status.h"

// The meter's reports as bytes: ids, the lengths a reply needs, the byte-order tables of the two
// blocks for both DeviceTypes, and the packing of the two-packet parameter transfer and the data
// packets. Pure functions; the exchanges and the fuzzer use them.
namespace tessaro::report {

inline constexpr std::uint8_t kSetClock = 1;
inline constexpr std::uint8_t kWriteParams = 2;
inline constexpr std::uint8_t kStopRecording = 3;
inline constexpr std::uint8_t kRequestData = 4;
inline constexpr std::uint8_t kStatus = 5;
inline constexpr std::uint8_t kParamSet1 = 6;
inline constexpr std::uint8_t kParamSet2 = 7;
inline constexpr std::uint8_t kData = 8;

// Bytes a reply must hold: id and the 31-byte status; id, packet number and 59 bytes (6, 7) or
// id and 60 sample bytes (8).
inline constexpr std::size_t kStatusReplyBytes = 32;
inline constexpr std::size_t kPacketReplyBytes = 61;
// Bytes the sent reports fill: clock (id, time, aux), parameters (id, packet, 59 bytes), stop
// (id, 0) and data request (id, packet number).
inline constexpr std::size_t kSetClockBytes = 7;
inline constexpr std::size_t kWriteParamsBytes = 61;
inline constexpr std::size_t kStopRecordingBytes = 2;
inline constexpr std::size_t kRequestDataBytes = 3;

// The parameter block travels as a 118-byte image in two packets of 59 bytes.
inline constexpr std::size_t kParamPacketBytes = 59;
inline constexpr std::size_t kParamImageBytes = 2 * kParamPacketBytes;
using ParamImage = std::array<std::uint8_t, kParamImageBytes>;

inline constexpr std::size_t kPacketDataBytes = 60;

// Bytes per sample and samples per data packet of a DeviceType; 0 for types without samples.
[[nodiscard]] std::size_t BytesPerSample(std::int32_t deviceType);
[[nodiscard]] std::size_t SamplesPerPacket(std::int32_t deviceType);

// One byte-order flip of a conversion table: the 2 or 4 bytes at `offset` reversed.
struct Flip {
    std::uint8_t offset;
    std::uint8_t width;
};

// The conversion tables. Unknown DeviceTypes have empty tables (nothing converted).
[[nodiscard]] std::span<const Flip> StatusReceivedFlips(std::int32_t deviceType);
[[nodiscard]] std::span<const Flip> ParamReceivedFlips(std::int32_t deviceType);
[[nodiscard]] std::span<const Flip> ParamSentFlips(std::int32_t deviceType);

// In-place conversions between the meter's byte order and the host's.
void StatusFromWire(MeterStatus& status, std::int32_t deviceType);
void ParamFromWire(MeterParam& param, std::int32_t deviceType);
void ParamToWire(MeterParam& param, std::int32_t deviceType);

// The status block of a status reply (bytes 1..31) in host order; empty when the reply is too
// short to hold it.
[[nodiscard]] std::optional<MeterStatus> DecodeStatusReply(std::span<const std::uint8_t> reply,
                                                           std::int32_t deviceType);

// The packet number of a parameter reply (byte 1); empty when the reply is too short to carry a
// whole packet.
[[nodiscard]] std::optional<std::uint8_t> ParamReplyPacket(std::span<const std::uint8_t> reply);
// Puts the 59 bytes of packet `packet` (0 or 1) of a reply into the image.
void TakeParamPacket(ParamImage& image, std::size_t packet, std::span<const std::uint8_t> reply);
// The parameter block of an assembled image, converted to host order.
[[nodiscard]] MeterParam ParamFromImage(const ParamImage& image, std::int32_t deviceType);
// The image to send for `param` (host order): the block in the meter's order, then 30 zeros.
[[nodiscard]] ParamImage ImageOfParam(const MeterParam& param, std::int32_t deviceType);

// A data reply of sixty 0xFF bytes means the packet is not ready yet. False for replies too short
// to tell.
[[nodiscard]] bool IsNotReadyReply(std::span<const std::uint8_t> reply);

}  // namespace tessaro::report
