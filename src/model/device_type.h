#pragma once

#include <cstddef>
#include <cstdint>

namespace tessaro {

// Model index of the connected meter. Only the two admitted models appear in operation.
inline constexpr std::int32_t kDeviceTypeSound = 6;  // sound level meter, dB
inline constexpr std::int32_t kDeviceTypeLight = 7;  // illuminance meter, lux / foot-candles
inline constexpr std::int32_t kDeviceTypeAtStart = kDeviceTypeLight;

// Most samples a decoded recording can hold, whatever its type.
inline constexpr std::size_t kMaxRecordSamples = 32768;
// Size of the download / file buffer laid out as a record file.
inline constexpr std::size_t kFileBufferSize = 131072;
inline constexpr std::size_t kRecordHeaderSize = 96;

// What a record file of one DeviceType looks like.
struct RecordTypeInfo {
    std::int32_t deviceType;
    std::uint8_t typeByte;    // first byte of the file's magic
    std::size_t sampleBytes;  // bytes per sample as the meter sends them
    std::size_t mostSamples;  // most samples a file of this type holds
    std::size_t largestFile;  // 96 + mostSamples * sampleBytes
};

inline constexpr RecordTypeInfo kSoundRecordType{kDeviceTypeSound, 0x3E, 2, 32512, 65120};
inline constexpr RecordTypeInfo kLightRecordType{kDeviceTypeLight, 0x3F, 3, 21336, 64104};

// The record type of a DeviceType, or null for a type that has no record files (read from the
// model's profile, meter_profile.h).
[[nodiscard]] const RecordTypeInfo* RecordTypeOf(std::int32_t deviceType);

}  // namespace tessaro
