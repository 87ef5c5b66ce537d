/*
 * Works out the screen rectangle of a world object's marker. An object is first tested for being
 * shown, by its tracker or by its distance, then its marker points are projected and their bounds
 * grown and widened. The rectangle holds a result only when the function returns true, as a later
 * point behind the camera can end it half built.
 */
#include "world/world_screen.h"

#include <algorithm>
#include <cmath>

#include "world/editor_key_queue.h"
#include "game/projection.h"
#include "game/world_entry.h"
#include "world/world_model.h"

namespace velmora {

bool ProjectWorldObjectToScreen(const WorldObject& object, const WorldScreenView& view, int32_t rect[4],
                                int32_t* margin) {
    if (object.tracker) {
        // With a tracker its flag bit alone decides, and the view distance is not applied.
        if (!(*static_cast<const uint8_t*>(object.tracker) & kTrackerShown)) return false;
    } else {
        const float dx = object.position[0] - view.cameraX, dz = object.position[2] - view.cameraZ;
        if (std::sqrt(dx * dx + dz * dz) > view.viewDistance) return false;
    }
    if (!object.entry || !view.matrix || !view.viewport) return false;
    bool first = true;
    for (int i = 0; i < 4; ++i) {
        const float* offset = object.entry->markerOffset[i];
        // Point 0 is projected even with a zero offset, so the rectangle is always started; later
        // zero offsets count as unused.
        if (i > 0 && offset[0] == 0.0f && offset[1] == 0.0f && offset[2] == 0.0f) continue;
        const float point[3] = {object.position[0] + offset[0], object.position[1] + offset[1],
                                object.position[2] + offset[2]};
        int32_t screen[3];
        ProjectToScreen(*view.matrix, point, screen, *view.viewport);
        if (screen[2] < 0) return false;  // behind the camera
        if (first) {
            rect[0] = rect[2] = screen[0];
            rect[1] = rect[3] = screen[1];
            first = false;
        } else {
            rect[0] = std::min(rect[0], screen[0]);
            rect[1] = std::min(rect[1], screen[1]);
            rect[2] = std::max(rect[2], screen[0]);
            rect[3] = std::max(rect[3], screen[1]);
        }
    }
    const int32_t grow = margin ? *margin : 0;
    rect[0] -= grow, rect[1] -= grow, rect[2] += grow, rect[3] += grow;
    for (int axis = 0; axis < 2; ++axis) {
        const int32_t size = rect[axis + 2] - rect[axis];
        if (size < kMinimumMarkerSize) {
            const int32_t add = kMinimumMarkerSize - size;
            // The odd pixel goes to the right or bottom: a size of 3 needs 3 more, 1 before and 2
            // after, giving 6.
            rect[axis] -= add / 2;
            rect[axis + 2] += add - add / 2;
        }
    }
    if (margin) *margin = std::min(rect[2] - rect[0], rect[3] - rect[1]);
    return true;
}

}  // namespace velmora
