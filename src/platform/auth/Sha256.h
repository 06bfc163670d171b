#pragma once
// SHA-256 (FIPS 180-4), for keeping sign-in tokens out of storage: only their digests are stored.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::array<uint8_t, 32> Sha256(std::string_view data);
// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view data);

}  // namespace platform
