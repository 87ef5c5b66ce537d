/*
 * Hashes entry labels with a byte-wise CRC table built at compile time.
 */
#include "gui/art/art_label_hash.h"

#include <array>
#include <cstring>

namespace velmora {
namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t ArtLabelHash(const uint8_t* bytes, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    // The bytes "123456789" give 0x340BC6D9, the complement of the usual CRC-32 result 0xCBF43926.
    for (size_t i = 0; i < length; ++i) crc = kTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

uint32_t ArtLabelHash(const char* label) {
    // Null hashes like an empty label, which leaves the start value unchanged.
    if (!label) return 0xFFFFFFFFu;
    return ArtLabelHash(reinterpret_cast<const uint8_t*>(label), std::strlen(label));
}

}  // namespace velmora
