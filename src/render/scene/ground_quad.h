// The shadow quad drawn under a fortress. Least version until the fortress
// drawing is built: it only remembers its owner and its height and scale.
#pragma once

namespace velmora {

struct Fort;

class GroundQuad {
public:
    GroundQuad(void* memory, Fort* owner, void* handleA, void* handleB);
    ~GroundQuad();
    GroundQuad(const GroundQuad&) = delete;
    GroundQuad& operator=(const GroundQuad&) = delete;

    static void SetHeightAndScale(GroundQuad* quad, float height, float scale);

    Fort* owner = nullptr;
    float height = 0.0f;
    float scale = 1.0f;
};

}  // namespace velmora
