// The label hash of art-block entries: CRC-32 with the reflected polynomial
// 0xEDB88320, started at all ones and not inverted at the end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

uint32_t ArtLabelHash(const char* label);
uint32_t ArtLabelHash(const uint8_t* bytes, size_t length);

}  // namespace velmora
