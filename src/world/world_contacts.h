// The world contact list: where the outline of the fortress being tested
// crosses the outlines of world shapes this tick (at most 10 points; later
// crossings are dropped). Cleared before each fortress; read by the
// fortress-against-world response.
#pragma once

#include <cstdint>

namespace velmora {

struct ShapePart;

struct WorldContact {
    float x = 0.0f, z = 0.0f;
    const ShapePart* polygon = nullptr;  // the crossed outline
    int32_t edge = 0;                    // from point edge to the next
};

inline constexpr int32_t kMaxWorldContacts = 10;

struct WorldContactList {
    WorldContact entries[kMaxWorldContacts];
    int32_t count = 0;

    void Clear() { count = 0; }
    bool Full() const { return count >= kMaxWorldContacts; }
    // False (nothing entered) when the list is full.
    bool Add(float x, float z, const ShapePart* polygon, int32_t edge) {
        if (Full()) return false;
        entries[count++] = WorldContact{x, z, polygon, edge};
        return true;
    }
};

extern WorldContactList WorldContacts;

}  // namespace velmora
