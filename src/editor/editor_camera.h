// The world editor's camera record.
#pragma once

#include <cstdint>

namespace velmora {

struct EditorCamera {
    float distance[2] = {0, 0};
    float angle[2] = {0, 0};
    int32_t words[4] = {0, 0, 0, 0};
};

// The editor view's camera.
extern EditorCamera TheEditorCamera;

// Two copies of 6350.0 and of pi/2; every other word 0.
void ResetEditorCamera(EditorCamera* camera);

}  // namespace velmora
