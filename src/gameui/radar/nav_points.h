// The nav points of a game: world objects the mission places as waypoints,
// kept by the letter their label starts with ("A" in slot 0 .. "H" in slot
// 7), one of them current. The selection tree fills the slots and steps the
// current one; the radar and the world-marker pass show it.
#pragma once

#include <cstdint>

namespace velmora {

struct WorldObject;

inline constexpr int32_t kNavPointSlotCount = 8;

struct NavPointSlots {
    WorldObject* slots[kNavPointSlotCount] = {};
    int32_t current = -1;  // -1: none
    uint8_t visited[kNavPointSlotCount] = {};
    // The current nav point's projected screen point and whether it was on
    // screen, refreshed by the world-marker pass every frame.
    int32_t screenX = 0;
    int32_t screenY = 0;
    int32_t onScreen = 0;

    // Empties every slot and visited byte; no point is current.
    void Clear();
    // Keeps a nav point in the slot of its label's first letter; 0 (and
    // nothing kept) for a label outside "A".."H".
    int Store(WorldObject* object);
    // The first occupied slot (-1 when none) becomes current.
    void SelectFirst();
    // The slot NextNavPoint would step to; the caller makes it current.
    int32_t NextNavPoint(int forward) const;
    // The current nav point, or null.
    WorldObject* Current() const;
};

// The game's nav points (one game at a time; the tree, the radar and the
// world markers share them).
extern NavPointSlots TheNavPoints;

}  // namespace velmora
