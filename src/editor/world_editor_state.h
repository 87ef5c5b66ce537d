// The world editor's state: whether it runs (the 3D view then fills the
// screen without the HUD's margins), its drag latches, the current object
// and the values set when it is entered.
#pragma once

#include <cstdint>

namespace velmora {

// The editor flag: 1 while the editor runs.
extern uint8_t WorldEditorActive;

struct EditorState {
    // Drag latches: the selection rectangle, a press that may become one,
    // its start in mouse pixels, and a transform drag.
    int32_t dragRectActive = 0;
    int32_t dragArmed = 0;
    int32_t dragStart[2] = {};
    int32_t transformDragActive = 0;
    // The current object (copied from a single selected object).
    int32_t haveCurrent = 0;
    int32_t currentModel = 0;
    int32_t currentColour = 0;
    int32_t currentLayer = 0;
    float currentPosition[3] = {};
    float currentRotation[3] = {};
    float currentScale[3] = {1, 1, 1};
    const char* currentLabel = nullptr;
    // Set at entry.
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    float cameraTargetHeight = 0.0f;
    int32_t furnitureHidden = 0;
    int32_t cursorHidden = 0;
    int32_t firstFrame = 0;
};
extern EditorState TheEditorState;

// The three start values of the camera view (distance, and two angles in
// degrees) the editor's camera begins from.
extern float EditorCameraStart[3];

}  // namespace velmora
