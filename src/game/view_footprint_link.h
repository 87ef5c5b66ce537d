// What the simulation's view asks of the frame's view footprint: the camera
// that places this frame's footprint, and the world objects indexed in one
// world cell. The footprint belongs to the game frame and installs these
// when it is linked in; until then the camera goes nowhere and no cell has
// objects.
#pragma once

#include <cstdint>

namespace velmora {

struct WorldObject;

// What the camera update hands over at every full update.
struct ViewFootprintInputs {
    float right[3], up[3], forward[3];
    float origin[3];      // the eye moved 160 back along forward
    float focal, nearZ, farZ;
    float normalised[3];  // D/L, n/L, -D/L with L = sqrt(D^2 + n^2)
    float reach[2];       // far distance and the second distance
    int32_t rings;        // trunc((far distance + 64) / 64)
};

// A cell with world objects: its key and its slice of the shared array.
struct CellEntry {
    int32_t key = 0;
    int32_t count = 0;
    WorldObject** objects = nullptr;
};

struct ViewFootprintLink {
    void (*setInputs)(const ViewFootprintInputs& inputs);
    // Null when the cell has no objects.
    const CellEntry* (*findCellEntry)(int32_t key);
};
ViewFootprintLink& TheViewFootprintLink();

}  // namespace velmora
