/*
 * Turns the meter's report bytes into host-order blocks and back, touching no device and keeping
 * no state. A status reply is copied from behind its id byte and flipped in place; a parameter
 * block is first gathered from two packets into an image and converted once it is whole. Sending
 * runs the other way, from a copy of the block to an image. The DeviceType picks the flip table,
 * so it must be that of the meter at the other end, and a block must pass through a conversion
 * just once.
 */
#include "protocol/report_codec.h"

#include <algorithm>
#include <cstring>

#include "model/byte_order.h"
#include "model/meter_profile.h"

namespace tessaro::report {
namespace {

// A width other than 2 is flipped as 4 bytes. The offsets are not checked here, so a table's
// offset plus width must stay inside the block.
void Apply(std::span<const Flip> flips, std::uint8_t* block) {
    for (const Flip& flip : flips) {
        if (flip.width == 2)
            Swap16At(block, flip.offset);
        else
            Swap32At(block, flip.offset);
    }
}

}  // namespace

std::size_t BytesPerSample(std::int32_t deviceType) {
    const RecordTypeInfo* type = RecordTypeOf(deviceType);
    return type != nullptr ? type->sampleBytes : 0;
}

std::size_t SamplesPerPacket(std::int32_t deviceType) {
    const std::size_t b = BytesPerSample(deviceType);
    // The division drops the remainder: samples of 7 bytes would give 8 a packet, using 56 of the
    // 60 bytes.
    return b == 0 ? 0 : kPacketDataBytes / b;
}

std::span<const Flip> StatusReceivedFlips(std::int32_t deviceType) {
    const MeterProfile* profile = MeterProfileOf(deviceType);
    return profile != nullptr ? profile->statusReceivedFlips : std::span<const Flip>{};
}

std::span<const Flip> ParamReceivedFlips(std::int32_t deviceType) {
    const MeterProfile* profile = MeterProfileOf(deviceType);
    return profile != nullptr ? profile->paramReceivedFlips : std::span<const Flip>{};
}

std::span<const Flip> ParamSentFlips(std::int32_t deviceType) {
    const MeterProfile* profile = MeterProfileOf(deviceType);
    return profile != nullptr ? profile->paramSentFlips : std::span<const Flip>{};
}

void StatusFromWire(MeterStatus& status, std::int32_t deviceType) {
    Apply(StatusReceivedFlips(deviceType), status.data());
}

void ParamFromWire(MeterParam& param, std::int32_t deviceType) {
    Apply(ParamReceivedFlips(deviceType), param.data());
}

void ParamToWire(MeterParam& param, std::int32_t deviceType) {
    Apply(ParamSentFlips(deviceType), param.data());
}

std::optional<MeterStatus> DecodeStatusReply(std::span<const std::uint8_t> reply,
                                             std::int32_t deviceType) {
    if (reply.size() < kStatusReplyBytes)
        return std::nullopt;
    MeterStatus status;
    std::memcpy(status.data(), reply.data() + kStatusBlockOffset, MeterStatus::kSize);
    StatusFromWire(status, deviceType);
    return status;
}

std::optional<std::uint8_t> ParamReplyPacket(std::span<const std::uint8_t> reply) {
    if (reply.size() < kPacketReplyBytes)
        return std::nullopt;
    return reply[kPacketNumberOffset];
}

void TakeParamPacket(ParamImage& image, std::size_t packet, std::span<const std::uint8_t> reply) {
    // Packet 1 fills image bytes 59 to 117 from reply bytes 2 to 60. A packet number of 2 or more,
    // which ParamReplyPacket passes on unchecked, would land past the image.
    if (packet >= kParamPackets || reply.size() < kPacketReplyBytes)
        return;
    std::memcpy(image.data() + packet * kParamPacketBytes, reply.data() + kParamPacketOffset,
                kParamPacketBytes);
}

MeterParam ParamFromImage(const ParamImage& image, std::int32_t deviceType) {
    MeterParam param;
    std::memcpy(param.data(), image.data(), MeterParam::kSize);
    ParamFromWire(param, deviceType);
    return param;
}

ParamImage ImageOfParam(const MeterParam& param, std::int32_t deviceType) {
    // The flips work in place, so a copy keeps the caller's block in host order.
    MeterParam wire = param;
    ParamToWire(wire, deviceType);
    ParamImage image{};
    std::memcpy(image.data(), wire.data(), MeterParam::kSize);
    return image;
}

bool IsNotReadyReply(std::span<const std::uint8_t> reply) {
    // Without this, subspan could reach past the end of a short reply.
    if (reply.size() < kPacketReplyBytes)
        return false;
    const auto data = reply.subspan(kPacketDataOffset, kPacketDataBytes);
    return std::all_of(data.begin(), data.end(), [](std::uint8_t b) { return b == 0xFF; });
}

}  // namespace tessaro::report
