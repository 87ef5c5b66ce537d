// The shadow quad drawn under a fortress. Least version until the fortress
// drawing is built: it only remembers its owner and its height and scale.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;

class GroundQuad {
public:
    GroundQuad(void* memory, Fort* owner, void* handleA, void* handleB);
    ~GroundQuad();
    GroundQuad(const GroundQuad&) = delete;
    GroundQuad& operator=(const GroundQuad&) = delete;

    static void SetHeightAndScale(GroundQuad* quad, float height, float scale);
    // Draws the quad under the fortress at (x, y, z); counts the draws until
    // fortress drawing is built.
    static void Draw(GroundQuad* quad, void* device, void* handle, const void* viewMatrix, float x, float y, float z);
    // Frees the matrix the quads share on the device.
    static void DeleteSharedMatrix(void* handle);
    int32_t drawCount = 0;

    Fort* owner = nullptr;
    float height = 0.0f;
    float scale = 1.0f;
};

}  // namespace velmora
