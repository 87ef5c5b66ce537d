#include "unit/footprint.h"

namespace velmora {

FootprintPreview BodyFootprintPreview;
FootprintPreview AreaFootprintPreview;

namespace {

struct Footprint {
    int32_t count = 0;
    FootprintPair pairs[kFootprintMaxCells];
};

// The anchor first, then its six neighbours in direction order (with the
// odd-row shift of the walk they are the neighbours on either kind of row).
constexpr FootprintPair kAnchorAndNeighbours[7] = {{0x88, 1}, {0x87, 1}, {0x77, 1}, {0x78, 1},
                                                   {0x89, 1}, {0x98, 1}, {0x97, 1}};

Footprint g_footprints[kFootprintCount];
bool g_ready = false;

void FillLeastTable() {
    for (int i = 0; i < kFootprintCount; ++i) {
        Footprint& f = g_footprints[i];
        f.count = i == 0 ? 1 : 7;
        for (int k = 0; k < f.count; ++k) f.pairs[k] = kAnchorAndNeighbours[k];
    }
    g_ready = true;
}

Footprint& FootprintAt(int index) {
    if (!g_ready) FillLeastTable();
    return g_footprints[index];
}

// One 60-degree step (integer division truncating toward zero).
void TurnOnce(int* dx, int* dy) {
    const int u = *dy, v = *dx;
    const int u2 = v + (u > 0 ? u + 1 : u) / 2;
    const int q = (u <= 0 ? u - 1 : u) / 2;
    const int w = v - u - q;
    const int v2 = w >= 0 ? w / 2 : -((-w + 1) / 2);  // floor(w / 2)
    *dx = v2;
    *dy = u2;
}

}  // namespace

bool SetFootprintPairs(int index, const FootprintPair* pairs, int count) {
    if (index < 0 || index >= kFootprintCount || count < 0 || count > kFootprintMaxCells) return false;
    if (count > 0 && !pairs) return false;
    Footprint& f = FootprintAt(index);
    f.count = count;
    for (int k = 0; k < count; ++k) f.pairs[k] = pairs[k];
    return true;
}

void ResetFootprintPairs() { FillLeastTable(); }

void RotateFootprintOffset(uint8_t cell, int facing, int* dx, int* dy) {
    *dx = (cell & 15) - 8;
    *dy = (cell >> 4) - 8;
    for (int k = 0; k < facing; ++k) TurnOnce(dx, dy);
}

int WalkFootprint(int index, int facing, HexPos anchor, FootprintCell* out, int capacity) {
    if (index < 0 || index >= kFootprintCount || facing < 0 || facing > 5) return 0;
    const Footprint& f = FootprintAt(index);
    int n = 0;
    for (int k = 0; k < f.count && n < capacity; ++k) {
        int dx = 0, dy = 0;
        RotateFootprintOffset(f.pairs[k].cell, facing, &dx, &dy);
        if ((anchor.y & 1u) && (dy & 1)) dx += 1;
        out[n].pos = HexPos{anchor.x + uint32_t(dx), anchor.y + uint32_t(dy)};
        out[n].flags = f.pairs[k].flags;
        ++n;
    }
    return n;
}

}  // namespace velmora
