#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tessaro::archive {

// The SHA-256 of `bytes` as 64 lowercase hex digits (OpenSSL's libcrypto).
[[nodiscard]] std::string Sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace tessaro::archive
