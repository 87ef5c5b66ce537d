// Avoidance steering of computer fortresses: each kind of obstacle cuts
// blocked heading arcs out of a table of free ones; the chooser keeps the
// direction of travel when it is free, or steers towards the nearest edge
// of a free arc, holding the dodge for the following ticks.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;

struct FreeArc {
    float start = 0.0f;  // radians, -pi..pi
    float width = 0.0f;  // radians, > 0
    uint32_t inUse = 0;
};

// No entry in use: nothing blocked yet (every heading free).
struct FreeArcTable {
    static constexpr int kSize = 32;
    FreeArc arcs[kSize];
    void Clear() {
        for (FreeArc& a : arcs) a = FreeArc{};
    }
    int InUse() const {
        int n = 0;
        for (const FreeArc& a : arcs) n += a.inUse ? 1 : 0;
        return n;
    }
};

// Takes the headings from start over width out of the free arcs.
void BlockArc(float start, float width, FreeArcTable* table);

// The quad a fortress sweeps in `ticks` ticks, `widthFactor` times its
// radius wide: corners, centre and bounding box.
struct SweepQuad {
    float corners[4][2] = {};
    float centre[2] = {};
    float box[4] = {};  // min x, min z, max x, max z
};
SweepQuad BuildSweepQuad(const Fort& fort, float ticks, float widthFactor);

// Sets the turn and thrust controls from the free arcs (urgent: a fortress
// or a projectile was found).
void ChooseAvoidHeading(Fort* fort, const FreeArcTable& table, bool urgent);

}  // namespace velmora
