#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "model/meter_param.h"
#include "model/meter_profile.h"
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

// The parameter block travels as a 118-byte image in two packets of 59 bytes.
inline constexpr std::size_t kParamPackets = 2;
inline constexpr std::size_t kParamPacketBytes = 59;
inline constexpr std::size_t kParamImageBytes = kParamPackets * kParamPacketBytes;
using ParamImage = std::array<std::uint8_t, kParamImageBytes>;

// The sample bytes of a data packet (report 8).
inline constexpr std::size_t kPacketDataBytes = 60;

// Where the fields of the reports sit. Every report holds its id in byte 0; numbers travel
// big-endian, samples little-endian.
inline constexpr std::size_t kReportIdOffset = 0;
inline constexpr std::size_t kClockTimeOffset = 1;     // report 1: device time, 4 bytes
inline constexpr std::size_t kClockAuxOffset = 5;      // report 1: ClockAux, 2 bytes
inline constexpr std::size_t kPacketNumberOffset = 1;  // reports 2, 6, 7: packet 0 or 1
inline constexpr std::size_t kParamPacketOffset = 2;   // reports 2, 6, 7: 59 bytes of the image
inline constexpr std::size_t kStopArgumentOffset = 1;  // report 3: always 0
inline constexpr std::size_t kDataRequestOffset = 1;   // report 4: packet number, 2 bytes
inline constexpr std::size_t kStatusBlockOffset = 1;   // report 5: the 31-byte status block
inline constexpr std::size_t kPacketDataOffset = 1;    // report 8: the sample bytes

// Bytes a reply must hold: id and the status block; id, packet number and a parameter packet
// (6, 7) or id and the sample bytes (8).
inline constexpr std::size_t kStatusReplyBytes = kStatusBlockOffset + MeterStatus::kSize;
inline constexpr std::size_t kPacketReplyBytes = kParamPacketOffset + kParamPacketBytes;
static_assert(kPacketReplyBytes == kPacketDataOffset + kPacketDataBytes);
// Bytes the sent reports fill: clock (id, time, aux), parameters (id, packet, 59 bytes), stop
// (id, 0) and data request (id, packet number).
inline constexpr std::size_t kSetClockBytes = kClockAuxOffset + 2;
inline constexpr std::size_t kWriteParamsBytes = kParamPacketOffset + kParamPacketBytes;
inline constexpr std::size_t kStopRecordingBytes = kStopArgumentOffset + 1;
inline constexpr std::size_t kRequestDataBytes = kDataRequestOffset + 2;

// Bytes per sample and samples per data packet of a DeviceType; 0 for types without samples.
[[nodiscard]] std::size_t BytesPerSample(std::int32_t deviceType);
[[nodiscard]] std::size_t SamplesPerPacket(std::int32_t deviceType);

// One byte-order flip of a conversion table: the 2 or 4 bytes at `offset` reversed.
using Flip = ByteFlip;

// The conversion tables, from the model's profile. Unknown DeviceTypes have empty tables
// (nothing converted).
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
