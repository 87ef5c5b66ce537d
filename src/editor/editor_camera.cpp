#include "editor/editor_camera.h"

namespace velmora {

EditorCamera TheEditorCamera;

void ResetEditorCamera(EditorCamera* camera) {
    *camera = EditorCamera{};
    camera->distance[0] = camera->distance[1] = 6350.0f;
    camera->angle[0] = camera->angle[1] = 1.5707964f;
}

}  // namespace velmora
