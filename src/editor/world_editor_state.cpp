#include "editor/world_editor_state.h"

namespace velmora {

uint8_t WorldEditorActive = 0;
EditorState TheEditorState;
float EditorCameraStart[3] = {};

}  // namespace velmora
