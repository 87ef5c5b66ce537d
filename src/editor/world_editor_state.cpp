#include "editor/world_editor_state.h"

#include <cstring>

namespace velmora {

uint8_t WorldEditorActive = 0;
EditorState TheEditorState;
float EditorCameraStart[3] = {};

void SetEditorDefaults() {
    EditorState& e = TheEditorState;
    e.angleSnap = 0.3926991f;
    e.angleSnapOn = 0;
    e.gridSnap[0] = e.gridSnap[1] = 16.0f;
    e.gridSnapOn = 0;
    e.offset[0] = e.offset[1] = 40.0f;
    for (int k = 0; k < 3; ++k) e.currentScale[k] = 1.0f;
    e.currentRotation[0] = e.currentRotation[1] = 0.0f;
    e.axisLength = 100.0f;
    e.speedStep = 1;
    e.mode = kModeDrawing;
    e.currentLayer = e.currentModel = e.currentColour = 0;
    e.placementHeight = 0;
    e.pivotInPlace = 0;
    for (float& v : e.placementOffset) v = 0.0f;
    e.placementSubMode = e.scaleKind = e.placementStep = 0;
    e.groundDisplay = 1;
    e.linkVisibility = 0;
    e.furnitureHidden = e.cursorHidden = e.axesHidden = e.linksHidden = 0;
    e.clearColour = 0;
}

namespace {
// The world calls the editor's defaults at every world start; registered
// with the state the editor cannot run without.
const bool kRegistered = (WorldEditorDefaults = &SetEditorDefaults, true);
}  // namespace

void MakeCurrentObject(const WorldObject& o) {
    EditorState& e = TheEditorState;
    e.currentModel = int32_t(o.modelType);
    e.currentColour = int32_t(o.userValue);
    e.currentLayer = int32_t(o.layer);
    for (int k = 0; k < 3; ++k) {
        e.currentPosition[k] = o.position[k];
        e.currentRotation[k] = o.rotation[k];
        e.currentScale[k] = o.scale[k];
    }
    std::memcpy(e.currentLabel, o.label, sizeof e.currentLabel);
    e.currentLabel[sizeof e.currentLabel - 1] = 0;
    e.haveCurrent = 1;
}

void CopyText(char* buffer, size_t size, const char* text) {
    if (!buffer || size == 0) return;
    const size_t length = text ? strnlen(text, size - 1) : 0;
    if (length) std::memcpy(buffer, text, length);
    buffer[length] = 0;
}

void ClearCurrentObject() { TheEditorState.haveCurrent = 0; }

}  // namespace velmora
