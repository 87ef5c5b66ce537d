// The world editor's state: whether it runs (the 3D view then fills the
// screen without the HUD's margins and the scene frame draws the editor
// instead of the game), its mode and latches, the current object, the
// placement values, the switches and the values every editor frame reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/math/matrix4.h"
#include "world/world_model.h"

namespace velmora {

// The editor flag: 1 while the editor runs.
extern uint8_t WorldEditorActive;

enum EditorModeIndex : int32_t {
    kModeDrawing = 0,
    kModeSelect = 1,
    kModeMoveXZ = 2,
    kModeMoveY = 3,
    kModeRotateX = 4,
    kModeRotateY = 5,
    kModeRotateZ = 6,
    kModeScaleXYZ = 7,
    kModeScaleXZ = 8,
    kModeScaleX = 9,
    kModeScaleY = 10,
    kModeScaleZ = 11,
};
inline constexpr int kEditorModeCount = 12;
// The game's plain pointer, which the editor shows over its own controls
// (its bars, boxes, layer panel and prompt line) whatever the view chose.
inline constexpr int32_t kEditorPointerShape = 0;

// Flag-word bits of a world object that the editor uses.
inline constexpr uint32_t kObjectSelected = 0x1;
inline constexpr uint32_t kObjectMarked = 0x2;
inline constexpr uint32_t kObjectDuplicated = 0x1000;
constexpr uint32_t GroupBit(int digit) { return 1u << (digit + 2); }

// The layer filters of the world's object walks.
inline constexpr int kShownLayers = 0;
inline constexpr int kEditableLayers = 1;
inline constexpr int kAllLayers = 2;

// The placement the cursor carries in Drawing mode: a placement record with
// its model instance's matrix, rebuilt every frame.
struct PlacementGhost {
    PlacementRecord record;
    Matrix4 matrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
};

struct TextPrompt {
    char text[80] = {};
    const char* caption = "";
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t limit = 0;
    int32_t caret = 0;
    int32_t active = 0;
    int32_t command = 0;
};

struct ListMenu {
    const char* const* items = nullptr;
    const char* caption = "";
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t columns = 0, rows = 0;
    int32_t selected = 0, top = 0;
    int32_t open = 0;
    int32_t kind = 0;  // 0 models, 1 colours
    int32_t count = 0;
};

struct EditorState {
    // Mode and input latches.
    int32_t mode = kModeDrawing;
    int32_t spaceSavedMode = 0;
    int32_t spaceLatch = 0;
    int32_t dragRectActive = 0;
    int32_t dragArmed = 0;
    int32_t dragStart[2] = {};
    int32_t transformDragActive = 0;
    float transformDelta[3] = {};  // the drag's change before the snaps
    float snappedDelta[3] = {};    // as the snaps left it (the readout)
    float pivot[3] = {};
    float moveStart[2] = {};
    int32_t menuConsumedInput = 0;
    WorldObject* hover = nullptr;

    // The current object. The label is a copy: the object it came from may
    // be released while it is current.
    int32_t haveCurrent = 0;
    int32_t currentModel = 0;
    int32_t currentColour = 0;
    int32_t currentLayer = 0;
    float currentPosition[3] = {};
    float currentRotation[3] = {};
    float currentScale[3] = {1, 1, 1};
    char currentLabel[kWorldLabelSize] = {};

    // Placement.
    PlacementGhost ghost;
    float placementOffset[3] = {};
    int32_t placementSubMode = 0;  // 0 offset, 1 rotate, 2 scale
    int32_t scaleKind = 0;         // 0 xyz, 1 xz and y, 2 each axis
    int32_t placementStep = 0;     // 0..2
    float cursorPoint[3] = {};
    int32_t cursorValid = 0;

    // Switches.
    int32_t gridSnapOn = 0;
    int32_t angleSnapOn = 0;
    int32_t placementHeight = 0;  // 0 ground, 1 fort height
    int32_t pivotInPlace = 0;     // 0 "TOGETHER", 1 "IN PLACE"
    int32_t furnitureHidden = 0;
    int32_t cursorHidden = 0;
    int32_t axesHidden = 0;
    int32_t linksHidden = 0;

    // Values.
    float gridSnap[2] = {16.0f, 16.0f};  // x, z
    float angleSnap = 0.3926991f;
    float offset[2] = {40.0f, 40.0f};    // x, z
    float axisLength = 100.0f;
    int32_t speedStep = 1;
    int32_t linkVisibility = 0;
    int32_t groundDisplay = 1;
    int32_t objectDisplay = 0;
    int32_t frameCount = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    uint8_t colours[8] = {};
    int32_t clearColour = 0;

    // Set at entry and at the first frame.
    float cameraTargetHeight = 0.0f;
    int32_t firstFrame = 0;
    int32_t savedFogMode = 0;

    // The line the HUD shows under its values after a layer file failed
    // (empty: none); cleared by the next command.
    char status[96] = {};

    TextPrompt prompt;
    ListMenu list;
};
extern EditorState TheEditorState;

// The three start values of the camera view (distance, and two angles in
// degrees) the editor's camera begins from.
extern float EditorCameraStart[3];

// The editor's defaults (InitWorld sets them through WorldEditorDefaults).
void SetEditorDefaults();

// Copies text into a buffer of `size` bytes, cut to fit and terminated.
void CopyText(char* buffer, size_t size, const char* text);

// Makes an object the current object (its label copied).
void MakeCurrentObject(const WorldObject& object);
// Forgets the current object.
void ClearCurrentObject();

}  // namespace velmora
