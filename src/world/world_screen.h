// World objects on the screen and the editor's key queue, as the world
// model serves them to the selection tree and the world editor.
#pragma once

#include <cstdint>

namespace velmora {

struct Matrix4;
struct ScreenViewport;
struct WorldObject;

// What decides whether an object is shown before it is projected: the
// position of the camera's fortress and the view distance, used when the
// object has no tracker.
struct WorldScreenView {
    const Matrix4* matrix = nullptr;       // world to screen
    const ScreenViewport* viewport = nullptr;
    float cameraX = 0.0f;
    float cameraZ = 0.0f;
    float viewDistance = 0.0f;
};

// The bit of a tracker's flag byte that shows its object.
inline constexpr uint8_t kTrackerShown = 0x2;
inline constexpr int32_t kMinimumMarkerSize = 6;

// Whether the object is shown; rect receives {left, top, right, bottom} of
// its marker points, grown by *margin and widened to 6 pixels; *margin
// returns the smaller of the final width and height.
bool ProjectWorldObjectToScreen(const WorldObject& object, const WorldScreenView& view, int32_t rect[4],
                                int32_t* margin);

}  // namespace velmora
