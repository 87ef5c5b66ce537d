/*
 * Keeps up to eight world objects by label letter and works out which one is current or next.
 * Store does not touch current or the visited bytes, and NextNavPoint only proposes an index.
 */
#include "gameui/radar/nav_points.h"

#include "world/world_model.h"

namespace velmora {

NavPointSlots TheNavPoints;

void NavPointSlots::Clear() {
    for (int32_t i = 0; i < kNavPointSlotCount; ++i) {
        slots[i] = nullptr;
        visited[i] = 0;
    }
    current = -1;
    onScreen = 0;
}

int NavPointSlots::Store(WorldObject* object) {
    if (!object) return 0;
    // The unsigned cast keeps high characters from going negative. "C1" gives 67 - 65 = 2;
    // lower-case and empty labels fall outside 0..7.
    const int32_t slot = int32_t(uint8_t(object->label[0])) - 'A';
    if (slot < 0 || slot >= kNavPointSlotCount) return 0;
    slots[slot] = object;
    return 1;
}

void NavPointSlots::SelectFirst() {
    current = -1;
    for (int32_t i = 0; i < kNavPointSlotCount; ++i)
        if (slots[i]) {
            current = i;
            return;
        }
}

int32_t NavPointSlots::NextNavPoint(int forward) const {
    if (forward) {
        // At most one full turn: with none current and no slot occupied the
        // walk would never meet the current index.
        int32_t i = current;
        for (int32_t step = 0; step < kNavPointSlotCount; ++step) {
            // The mask wraps 7 to 0, which needs a power-of-two slot count; from -1 the walk
            // starts at slot 0.
            i = (i + 1) & (kNavPointSlotCount - 1);
            if (i == current) return current;
            if (slots[i]) return i;
        }
        return current;
    }
    // Not a mirror of the forward walk: the lowest unvisited slot before current wins, else the
    // first occupied one after it, visited or not.
    for (int32_t i = 0; i < current && i < kNavPointSlotCount; ++i)
        if (slots[i] && !visited[i]) return i;
    for (int32_t i = current + 1; i < kNavPointSlotCount; ++i)
        if (slots[i]) return i;
    return current;
}

WorldObject* NavPointSlots::Current() const {
    return current >= 0 && current < kNavPointSlotCount ? slots[current] : nullptr;
}

}  // namespace velmora
