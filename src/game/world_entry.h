// The world model type record: one per named kind of world object.
//
// 80 bytes on disk, read field by field.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

class ByteReader;

inline constexpr size_t kWorldEntrySize = 80;

struct WorldEntry {
    uint32_t nameOffset;            // +0: into the string block (WorldEntryName)
    float hitPoints;                // +4
    int8_t state;                   // +8
    uint8_t unread9[3];
    float typeParams[4];            // +12..+27
    uint8_t unread28[4];
    float markerOffset[4][3];       // +32..+79
};

bool ReadWorldEntry(ByteReader& reader, WorldEntry* out);

}  // namespace velmora
